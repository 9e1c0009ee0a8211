// The session bus over a local socket: the address, the authentication
// and the calls in one write, and what comes back, read as it comes.
#include "SessionBus.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The server's answer to the authentication is one short line.
constexpr std::size_t MaxAuthLine = 512;

int Hex(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// An address's value, its %xx escapes decoded; false where one is broken.
bool Unescape(std::string_view in, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size() || Hex(in[i + 1]) < 0 || Hex(in[i + 2]) < 0)
            return false;
        out += static_cast<char>(Hex(in[i + 1]) * 16 + Hex(in[i + 2]));
        i += 2;
    }
    return true;
}

// A socket connected to one "unix:key=value,..." entry; -1 for any other.
int ConnectTo(std::string_view entry)
{
    if (entry.substr(0, 5) != "unix:")
        return -1; // a bus across a network is not the desktop's
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::size_t length = 0;
    std::string_view keys = entry.substr(5);
    while (!keys.empty()) {
        std::size_t comma = keys.find(',');
        std::string_view pair = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos)
            return -1;
        std::string key(pair.substr(0, eq)), value;
        if (!Unescape(pair.substr(eq + 1), value))
            return -1;
        bool abstract = key == "abstract";
        if (key == "runtime" && value == "yes") {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            if (!runtime || !*runtime)
                return -1;
            value = std::string(runtime) + "/bus";
        } else if (key != "path" && !abstract) {
            continue; // guid, and what a client need not know
        }
        if (value.size() + (abstract ? 1 : 0) >= sizeof where.sun_path)
            return -1;
        std::memcpy(where.sun_path + (abstract ? 1 : 0), value.data(), value.size());
        length = value.size() + (abstract ? 1 : 0);
    }
    if (!length)
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length +
                                            (where.sun_path[0] ? 1 : 0));
    if (connect(fd, reinterpret_cast<sockaddr*>(&where), size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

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
    int fd = -1;
    for (std::size_t at = 0; fd < 0 && at <= address.size();) {
        std::size_t end = address.find(';', at);
        if (end == std::string::npos)
            end = address.size();
        fd = ConnectTo(std::string_view(address).substr(at, end - at));
        at = end + 1;
    }
    if (fd < 0)
        return nullptr;
    // The uid as EXTERNAL wants it: its decimal digits, hex-encoded.
    std::string uid = std::to_string(getuid()), hex;
    for (char c : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 15];
    }
    std::string out = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\nBEGIN\r\n";
    out += WriteCall({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}, false, 0}, 1);
    std::uint32_t serial = 2;
    for (const TDBusCall& call : calls)
        out += WriteCall(call, serial++);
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
        if (line == std::string::npos)
            return buffer_.size() < MaxAuthLine;
        if (buffer_.compare(0, 3, "OK ") != 0)
            return false; // REJECTED, or not a bus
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
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return false; // the bus is gone
        if (answered || !serial)
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return true;
        pollfd p{fd_, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
    }
}
