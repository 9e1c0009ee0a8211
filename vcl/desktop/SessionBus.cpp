// The session bus over a local socket: the address, the authentication
// and the calls in one write, and what comes back, read as it comes.
#include "SessionBus.h"

#include "BusAddress.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The server's answer to the authentication is one short line.
constexpr std::size_t MaxAuthLine = 512;

// One send may take only part of the bytes, so the loop goes on from sent until all are gone.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end the
// program.
bool WriteAll(int fd, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::unique_ptr<TSessionBus> TSessionBus::Connect(const std::string& address, const std::vector<TDBusCall>& calls)
{
    int fd = ConnectToBus(address);
    if (fd < 0)
        return nullptr;
    // The uid as EXTERNAL wants it: its decimal digits, hex-encoded.
    std::string uid = std::to_string(getuid()), hex;
    // Each digit becomes two hex characters, high half first: uid 1000 is sent as 31303030.
    for (char c : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    // The NUL byte must come before the first command, and is built by count because a literal
    // starting with it would convert to an empty string. BEGIN goes out without waiting for the
    // server's OK, which Take checks later.
    std::string out = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\nBEGIN\r\n";
    out += WriteCall({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}, false, 0}, 1);
    // Hello took serial 1, so the calls count from 2 in the order given; a caller that waits for a
    // reply relies on that order.
    std::uint32_t serial = 2;
    for (const TDBusCall& call : calls)
        out += WriteCall(call, serial++);
    // From here the object owns fd, so a failed write closes it through the destructor.
    auto bus = std::unique_ptr<TSessionBus>(new TSessionBus(fd));
    if (!WriteAll(fd, out))
        return nullptr;
    return bus;
}

TSessionBus::~TSessionBus()
{
    close(fd_);
}

bool TSessionBus::Take(std::vector<TDBusMessage>& messages, std::uint32_t serial, bool& answered)
{
    if (!authenticated_) {
        std::size_t line = buffer_.find("\r\n");
        // The line is still incomplete: wait for more, but give up once 512 bytes have come
        // without a line end.
        if (line == std::string::npos)
            return buffer_.size() < MaxAuthLine;
        if (buffer_.compare(0, 3, "OK ") != 0)
            return false; // REJECTED, or not a bus
        // Only the line and its two end bytes go; messages that arrived in the same chunk stay for
        // the loop below.
        buffer_.erase(0, line + 2);
        authenticated_ = true;
    }
    for (;;) {
        TDBusMessage message;
        std::size_t used = 0;
        TDBusRead read = ReadMessage(buffer_, message, used);
        if (read == TDBusRead::Malformed)
            return false;
        if (read == TDBusRead::NeedMore)
            return true;
        buffer_.erase(0, used);
        // Once set, answered stays set while later messages are taken. Serial 0 waits for no
        // reply.
        answered = answered || (serial && message.ReplySerial == serial &&
                                (message.Type == TDBusType::MethodReturn || message.Type == TDBusType::Error));
        messages.push_back(std::move(message));
    }
}

bool TSessionBus::Read(std::vector<TDBusMessage>& messages, std::uint32_t serial,
                       std::chrono::steady_clock::time_point deadline)
{
    bool answered = false;
    for (;;) {
        char chunk[4096];
        ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
            if (!Take(messages, serial, answered))
                return false;
            continue;
        }
        // An interrupted recv counts as nothing there yet, not as a lost connection.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false; // the bus is gone
        // Reached only when the socket is drained, so messages that came along with the answer are
        // returned too.
        if (answered || !serial)
            return true;
        // Rounded down to whole milliseconds: with 0.9 ms left this is 0 and the wait ends.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        pollfd p{fd_, POLLIN, 0};
        // The result isn't needed: after data, a timeout or a signal, the next recv and the
        // deadline decide.
        poll(&p, 1, static_cast<int>(left.count()));
    }
}
