// Loads the accessibility bridge, one of the program's modules, only where an
// accessibility bus can be reached: without one the program loads none of
// ATK, GLib or D-Bus, and starts as small and as quick as it would without.
#include "Accessibility.h"

#include "Application.h"
#include "BusAddress.h"
#include "Modules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace {

// A session bus (which starts the accessibility bus on request) or the
// accessibility bus itself, by the same rules the AT-SPI bridge follows, and
// one that takes a connection: a stale address (a terminal's, a container's)
// loads nothing. A connect, not a D-Bus round trip. NO_AT_BRIDGE=1 turns it
// off, as it does for other toolkits.
bool BusReachable()
{
    const char* off = std::getenv("NO_AT_BRIDGE");
    if (off && std::strcmp(off, "1") == 0)
        return false;
    if (const char* accessibility = std::getenv("AT_SPI_BUS_ADDRESS"); accessibility && *accessibility)
        return BusMayBeReached(accessibility);
    if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS"); session && *session)
        return BusMayBeReached(session);
    return BusMayBeReached("unix:runtime=yes"); // the bus where the desktop's session keeps it
}

} // namespace

std::unique_ptr<TAccessibility> CreateAccessibility(TApplication& application)
{
    if (!BusReachable())
        return nullptr;
    void* module = OpenModule("skelmira-atk.so");
    using Start = TAccessibility* (*)(TApplication&);
    auto start = reinterpret_cast<Start>(dlsym(module, "SkelmiraStartAccessibility"));
    if (!start)
        throw Exception("skelmira-atk.so is not the accessibility bridge");
    return std::unique_ptr<TAccessibility>(start(application));
}
