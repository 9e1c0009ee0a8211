// Loads the accessibility bridge, a module beside the program, only where an
// accessibility bus can be reached: without one the program loads none of
// ATK, GLib or D-Bus, and starts as small and as quick as it would without.
#include "Accessibility.h"

#include "Application.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

bool NonEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// A session bus (which starts the accessibility bus on request) or the
// accessibility bus itself, by the same rules the AT-SPI bridge follows.
// NO_AT_BRIDGE=1 turns it off, as it does for other toolkits.
bool BusReachable()
{
    const char* off = std::getenv("NO_AT_BRIDGE");
    if (off && std::strcmp(off, "1") == 0)
        return false;
    if (NonEmpty("AT_SPI_BUS_ADDRESS"))
        return true;
    if (const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS"); session && *session)
        return std::strncmp(session, "disabled:", 9) != 0;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

// The module's folder beside the program's bin folder: the same from an
// install prefix and from the build tree.
std::string ModulePath()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/')) + "/../" SKELMIRA_MODULE_DIR "/skelmira-atk.so";
}

} // namespace

std::unique_ptr<TAccessibility> CreateAccessibility(TApplication& application)
{
    if (!BusReachable())
        return nullptr;
    std::string path = ModulePath();
    // Never closed: the GObject types it registers cannot be taken back.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw Exception(dlerror());
    using Start = TAccessibility* (*)(TApplication&);
    auto start = reinterpret_cast<Start>(dlsym(module, "SkelmiraStartAccessibility"));
    if (!start)
        throw Exception(path + " is not the accessibility bridge");
    return std::unique_ptr<TAccessibility>(start(application));
}
