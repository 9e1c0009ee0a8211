// A connection to the session bus of the program's own, as small as asking
// the desktop's portal needs: a local socket (unix:path, unix:abstract or
// unix:runtime, never a network address), the EXTERNAL authentication, and
// method calls sent with it at once, so that connecting and the first
// question together cost one round trip.
#pragma once

#include "DBusWire.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class TSessionBus {
public:
    // Connected to the bus at address (DBUS_SESSION_BUS_ADDRESS's form),
    // with calls sent after Hello; their serials are 2, 3, ... in order.
    // nullptr where no local address can be reached.
    static std::unique_ptr<TSessionBus> Connect(const std::string& address, const std::vector<TDBusCall>& calls);
    ~TSessionBus();
    TSessionBus(const TSessionBus&) = delete;
    TSessionBus& operator=(const TSessionBus&) = delete;

    int Fd() const { return fd_; }
    // The messages that have come, reading until one answers serial or the
    // deadline passes (no deadline: what is there now). False once the bus
    // is gone or has sent what is not D-Bus: the connection is over.
    bool Read(std::vector<TDBusMessage>& messages, std::uint32_t serial = 0,
              std::chrono::steady_clock::time_point deadline = {});

private:
    explicit TSessionBus(int fd) : fd_(fd) {}
    // Takes what the buffer holds: the server's answer to the
    // authentication first, then messages.
    bool Take(std::vector<TDBusMessage>& messages, std::uint32_t serial, bool& answered);

    int fd_;
    bool authenticated_ = false;
    std::string buffer_;
};
