// A bus's address, as DBUS_SESSION_BUS_ADDRESS gives it, to a socket.
#include "BusAddress.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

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
int ConnectToEntry(std::string_view entry)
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


// Each entry of address, ';' between them.
template <typename Each> void ForEachEntry(std::string_view address, Each&& each)
{
    for (std::size_t at = 0; at <= address.size();) {
        std::size_t end = address.find(';', at);
        if (end == std::string_view::npos)
            end = address.size();
        if (end > at && each(address.substr(at, end - at)))
            return;
        at = end + 1;
    }
}

} // namespace

int ConnectToBus(std::string_view address)
{
    int fd = -1;
    ForEachEntry(address, [&](std::string_view entry) { return (fd = ConnectToEntry(entry)) >= 0; });
    return fd;
}

bool BusMayBeReached(std::string_view address)
{
    bool reached = false;
    ForEachEntry(address, [&](std::string_view entry) {
        if (entry.substr(0, 5) != "unix:")
            return reached = entry.substr(0, 9) != "disabled:"; // across a network: not tried, but may be there
        int fd = ConnectToEntry(entry);
        if (fd >= 0)
            close(fd);
        return reached = fd >= 0;
    });
    return reached;
}
