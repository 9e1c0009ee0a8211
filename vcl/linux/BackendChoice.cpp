// One Linux program, several window systems: at start it takes the first
// backend whose server is there, in the order of the one list of backends
// (BackendTable.h, which the build makes from it): a Wayland client where a
// compositor answers, an X11 client where there is an X display instead.
// SKELMIRA_BACKEND=<name> chooses, as GDK_BACKEND does for GTK.
#include "BackendTable.h"
#include "Exception.h"
#include "Modules.h"
#include "Platform.h"

#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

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

// Its variable is set, or its default socket is in the runtime folder.
bool ServerIsThere(const TBackendEntry& backend)
{
    if (Set(backend.ServerVariable))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return *backend.DefaultSocket && runtime && *runtime
        && access((std::string(runtime) + "/" + backend.DefaultSocket).c_str(), F_OK) == 0;
}

// "a, b or c"; "no A (A_VAR) and no B (B_VAR)".
std::string Names()
{
    std::string names;
    for (std::size_t i = 0; i < std::size(Backends); ++i)
        names += (i == 0 ? "" : i + 1 == std::size(Backends) ? " or " : ", ") + std::string(Backends[i].Name);
    return names;
}

std::string NoServers()
{
    std::string none;
    for (const TBackendEntry& backend : Backends)
        none += (none.empty() ? "no " : " and no ") + std::string(backend.Server) + " (" + backend.ServerVariable + ")";
    return none;
}

} // namespace

std::unique_ptr<TPlatform> CreatePlatform()
{
    OpenStandardDescriptors();
    const char* chosen = std::getenv("SKELMIRA_BACKEND");
    if (chosen && *chosen) {
        for (const TBackendEntry& backend : Backends)
            if (std::string_view(chosen) == backend.Name)
                return CreateBackend(backend.Module);
        throw Exception("SKELMIRA_BACKEND is \"" + std::string(chosen) + "\"; it can be " + Names());
    }
    // Where one whose server is there fails, the next is tried; where all
    // fail, the user needs to hear of each.
    std::string failed;
    bool tried = false;
    for (const TBackendEntry& backend : Backends) {
        if (!ServerIsThere(backend))
            continue;
        tried = true;
        try {
            return CreateBackend(backend.Module);
        } catch (const Exception& e) {
            failed += (failed.empty() ? "" : "; and ") + std::string(e.what());
        }
    }
    throw Exception(tried ? failed : NoServers());
}
