// The proxy's listening socket, forwarding loop and X stream parsing.
#include "XProxy.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

std::uint32_t Card16(const std::string& b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

std::uint32_t Card32(const std::string& b, std::size_t at)
{
    return Card16(b, at) | Card16(b, at + 2) << 16;
}

sockaddr_un Address(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    return a;
}

// One client's connection: both directions, and what is not yet a whole message.
struct Link {
    int client = -1, server = -1;
    std::string up, down; // partial messages: client to server, server to client
    bool setUp = false, setUpReplied = false;
    // Requests are numbered from 1, as the server numbers them (16 bits);
    // a reply names its request's number.
    std::uint16_t sent = 0;
    std::uint16_t waitedUpTo = 0; // the last request sent when the last round trip's reply came
    std::array<std::uint8_t, 65536> opcodeOf{};
};

// Whether sequence number a comes after b, across the 16 bits' wrap.
bool After(std::uint16_t a, std::uint16_t b)
{
    return static_cast<std::uint16_t>(a - b) != 0 && static_cast<std::uint16_t>(a - b) < 0x8000;
}

// Counts whole requests in buf (little-endian clients only) and drops them.
void CountRequests(Link& l, XProxy::Counts& c)
{
    std::string& b = l.up;
    std::size_t at = 0;
    if (!l.setUp) {
        if (b.size() < 12)
            return;
        std::size_t need = 12 + (Card16(b, 6) + 3) / 4 * 4 + (Card16(b, 8) + 3) / 4 * 4;
        if (b.size() < need)
            return;
        at = need;
        l.setUp = true;
    }
    while (b.size() - at >= 4) {
        std::size_t length = Card16(b, at + 2) * 4u;
        if (length == 0) { // big request: the length follows
            if (b.size() - at < 8)
                break;
            length = Card32(b, at + 4) * 4u;
        }
        if (b.size() - at < length)
            break;
        ++c.Requests;
        l.opcodeOf[++l.sent] = static_cast<std::uint8_t>(b[at]);
        ++c.ByOpcode[static_cast<unsigned char>(b[at])];
        c.BytesByOpcode[static_cast<unsigned char>(b[at])] += length;
        at += length;
    }
    b.erase(0, at);
}

void CountReplies(Link& l, XProxy::Counts& c)
{
    std::string& b = l.down;
    std::size_t at = 0;
    if (!l.setUpReplied) {
        if (b.size() < 8 || b.size() < 8 + Card16(b, 6) * 4u)
            return;
        at = 8 + Card16(b, 6) * 4u;
        l.setUpReplied = true;
    }
    while (b.size() - at >= 32) {
        unsigned type = static_cast<unsigned char>(b[at]) & 0x7F;
        std::size_t length = 32;
        if (type == 1 || type == 35) // a reply, or a generic event: longer
            length += Card32(b, at + 4) * 4u;
        if (b.size() - at < length)
            break;
        if (type == 0 || type == 1) {
            std::uint16_t sequence = static_cast<std::uint16_t>(Card16(b, at + 2));
            if (type == 0) {
                ++c.Errors;
            } else {
                ++c.Replies;
                ++c.RepliesByOpcode[l.opcodeOf[sequence]];
            }
            if (After(sequence, l.waitedUpTo)) { // asked after the last wait ended: a new one
                ++c.RoundTrips;
                l.waitedUpTo = l.sent;
            }
        } else
            ++c.EventsByType[type];
        at += length;
    }
    b.erase(0, at);
}

} // namespace

XProxy::XProxy(const std::string& display) : target_("/tmp/.X11-unix/X" + display.substr(display.find(':') + 1))
{
    // On the loopback address, as ssh -X offers its displays: the client
    // sees a connection across TCP, as a client whose server is elsewhere
    // does, and the server is reached on its local socket.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int n = 700; n < 800 && name_.empty(); ++n) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            name_ = "127.0.0.1:" + std::to_string(n);
    }
    if (name_.empty() || listen(listener_, 8) != 0 || pipe(wake_) != 0) {
        close(listener_);
        throw std::runtime_error("the X proxy cannot listen");
    }
    thread_ = std::thread([this] { Serve(); });
}

XProxy::~XProxy()
{
    char stop = 0;
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
}

XProxy::Counts XProxy::Take()
{
    std::lock_guard lock(mutex_);
    Counts c = counts_;
    counts_ = {};
    return c;
}

XProxy::Counts XProxy::TakeUntilQuiet(std::chrono::milliseconds quiet)
{
    Counts total;
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quietSince < quiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Counts c = Take();
        if (c.Requests || c.Replies || c.Errors)
            quietSince = std::chrono::steady_clock::now();
        Add(total, c);
    }
    return total;
}

void XProxy::Add(Counts& sum, const Counts& c)
{
    sum.RequestBytes += c.RequestBytes;
    sum.Requests += c.Requests;
    sum.Replies += c.Replies;
    sum.RoundTrips += c.RoundTrips;
    sum.Errors += c.Errors;
    for (std::size_t i = 0; i < c.ByOpcode.size(); ++i) {
        sum.ByOpcode[i] += c.ByOpcode[i];
        sum.BytesByOpcode[i] += c.BytesByOpcode[i];
        sum.RepliesByOpcode[i] += c.RepliesByOpcode[i];
    }
    for (std::size_t i = 0; i < c.EventsByType.size(); ++i)
        sum.EventsByType[i] += c.EventsByType[i];
}

void XProxy::Serve()
{
    std::vector<Link> links;
    char buffer[65536];
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Link& l : links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        std::size_t polled = links.size(); // a link accepted now waits for the next poll
        if (fds[1].revents & POLLIN) {
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            int on = 1;
            if (client >= 0)
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); // each request on its way at once
            int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un a = Address(target_);
            if (client >= 0 && connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                Link l;
                l.client = client;
                l.server = server;
                links.push_back(std::move(l));
            } else {
                close(client);
                close(server);
            }
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Link& l = links[i];
            bool closed = false;
            for (bool fromClient : {true, false}) {
                const pollfd& p = fds[2 + 2 * i + (fromClient ? 0 : 1)];
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                ssize_t n = read(p.fd, buffer, sizeof buffer);
                if (n <= 0 || write(fromClient ? l.server : l.client, buffer, static_cast<std::size_t>(n)) != n) {
                    closed = true;
                    break;
                }
                std::lock_guard lock(mutex_);
                if (fromClient) {
                    counts_.RequestBytes += static_cast<std::uint64_t>(n);
                    l.up.append(buffer, static_cast<std::size_t>(n));
                    CountRequests(l, counts_);
                } else {
                    l.down.append(buffer, static_cast<std::size_t>(n));
                    CountReplies(l, counts_);
                }
            }
            if (closed) {
                close(l.client);
                close(l.server);
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
                break; // the poll set no longer matches: poll again
            }
        }
    }
    for (const Link& l : links) {
        close(l.client);
        close(l.server);
    }
}
