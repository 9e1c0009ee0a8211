// A counting X proxy for tests and benchmarks: it listens as a display of its
// own on the loopback address (as ssh -X does), passes every byte to and from a real local X server, and counts what
// a client sends (requests by opcode, bytes) and what it gets back (replies,
// events by type). Replies are counted by the request they answer, and
// round trips apart: replies to requests sent together, before the first of
// them came back, are one wait (XInternAtoms' twenty atoms, say).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class XProxy {
public:
    struct Counts {
        std::uint64_t RequestBytes = 0;
        std::uint64_t Requests = 0;
        std::uint64_t Replies = 0;
        std::uint64_t RoundTrips = 0;
        std::uint64_t Errors = 0;
        std::array<std::uint64_t, 256> ByOpcode{};
        std::array<std::uint64_t, 256> BytesByOpcode{}; // extensions' requests under their major opcode
        std::array<std::uint64_t, 256> RepliesByOpcode{};
        std::array<std::uint64_t, 128> EventsByType{};
    };

    // Forwards to display (":N", a local server); throws std::runtime_error
    // when it cannot listen.
    explicit XProxy(const std::string& display);
    ~XProxy();
    XProxy(const XProxy&) = delete;
    XProxy& operator=(const XProxy&) = delete;

    // The display name clients give to reach the server through the proxy.
    const std::string& Display() const { return name_; }
    Counts Take(); // the counts since the last Take, and starts again
    static void Add(Counts& sum, const Counts& c);
    // Takes counts until nothing has passed either way for `quiet`; their sum.
    Counts TakeUntilQuiet(std::chrono::milliseconds quiet);

private:
    void Serve();

    std::string target_;
    std::string name_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    Counts counts_;
    std::thread thread_;
};
