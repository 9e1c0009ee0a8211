// One Linux program, two window systems: a Wayland client where a compositor
// answers, an X11 client where there is an X display instead.
// SKELMIRA_BACKEND=wayland or x11 chooses, as GDK_BACKEND does for GTK.
#include "Exception.h"
#include "Modules.h"
#include "Platform.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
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

// A descriptor 0, 1 or 2 that whoever started us left closed (`skelmira
// 2>&-`, as a launcher may) would be taken by the first file or connection
// opened, and a library's warning on stderr written into it: into the
// compositor's or the X server's protocol stream. Before any backend opens
// anything, each is opened on /dev/null.
void OpenStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null >= 0 && null != fd) {
                dup2(null, fd);
                close(null);
            }
        }
}

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

std::unique_ptr<TPlatform> CreatePlatform()
{
    OpenStandardDescriptors();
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
    std::string waylandFailed;
    if (Set("WAYLAND_DISPLAY") || defaultSocket) {
        try {
            return CreateWaylandPlatform();
        } catch (const Exception& e) {
            if (!Set("DISPLAY"))
                throw;
            waylandFailed = e.what();
        }
    }
    if (!Set("DISPLAY"))
        throw Exception("no Wayland compositor (WAYLAND_DISPLAY) and no X display (DISPLAY)");
    try {
        return CreateX11Platform();
    } catch (const Exception& e) {
        // Both were tried: the user needs to hear of both.
        if (waylandFailed.empty())
            throw;
        throw Exception(waylandFailed + "; and " + e.what());
    }
}
