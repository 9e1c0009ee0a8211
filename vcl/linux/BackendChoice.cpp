// One Linux program, two window systems: a Wayland client where a compositor
// answers, an X11 client where there is an X display instead.
// SKELMIRA_BACKEND=wayland or x11 chooses, as GDK_BACKEND does for GTK.
#include "Exception.h"
#include "Modules.h"
#include "Platform.h"

#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Each backend is a module: the program loads the libraries of the one it uses.
std::unique_ptr<TPlatform> CreateBackend(const char* module)
{
    using Create = TPlatform* (*)();
    auto create = reinterpret_cast<Create>(dlsym(OpenModule(module), "SkelmiraCreatePlatform"));
    if (!create)
        throw Exception(std::string(module) + " is not a backend");
    return std::unique_ptr<TPlatform>(create());
}

std::unique_ptr<TPlatform> CreateWaylandPlatform()
{
    return CreateBackend("skelmira-wayland.so");
}

std::unique_ptr<TPlatform> CreateX11Platform()
{
    return CreateBackend("skelmira-x11.so");
}

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::unique_ptr<TPlatform> CreatePlatform()
{
    const char* chosen = std::getenv("SKELMIRA_BACKEND");
    std::string backend = chosen ? chosen : "";
    if (backend == "wayland")
        return CreateWaylandPlatform();
    if (backend == "x11")
        return CreateX11Platform();
    if (!backend.empty())
        throw Exception("SKELMIRA_BACKEND is \"" + backend + "\"; it can be wayland or x11");
    // wayland-0 in the runtime folder is the compositor's default socket.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    bool defaultSocket = runtime && *runtime && access((std::string(runtime) + "/wayland-0").c_str(), F_OK) == 0;
    if (Set("WAYLAND_DISPLAY") || defaultSocket) {
        try {
            return CreateWaylandPlatform();
        } catch (const Exception&) {
            if (!Set("DISPLAY"))
                throw;
        }
    }
    if (!Set("DISPLAY"))
        throw Exception("no Wayland compositor (WAYLAND_DISPLAY) and no X display (DISPLAY)");
    return CreateX11Platform();
}
