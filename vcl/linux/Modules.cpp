// Where the modules are: the same path from the program's folder whether it
// is installed or run from the build tree, in the library folder of the
// system's kind.
#include "Modules.h"

#include "Exception.h"

#include <algorithm>

#include <dlfcn.h>
#include <unistd.h>

void* OpenModule(const std::string& file)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string program(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    std::string bin = program.substr(0, program.rfind('/'));
    // The first folder that holds it (Debian's multiarch one, or an RPM
    // system's lib64); where none does, the first is named in the error.
    std::string path, folders = SKELMIRA_MODULE_DIRS;
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = std::min(folders.find(':', at), folders.size());
        std::string candidate = bin + "/../" + folders.substr(at, end - at) + "/" + file;
        bool here = access(candidate.c_str(), F_OK) == 0;
        if (path.empty() || here)
            path = candidate;
        if (here)
            break;
        at = end + 1;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw Exception(dlerror());
    // Another module put in this one's place (a package's files mixed up)
    // would be taken for what it is not.
    auto* is = static_cast<const char*>(dlsym(module, "SkelmiraModule"));
    if (!is || file != is)
        throw Exception(path + " is " + (is ? "the module " + std::string(is) : "no module of this program") +
                        ", not " + file);
    return module;
}
