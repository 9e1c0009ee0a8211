// Where the modules are: the same path from the program's folder whether it
// is installed or run from the build tree.
#include "Modules.h"

#include "Exception.h"

#include <dlfcn.h>
#include <unistd.h>

void* OpenModule(const std::string& file)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    path = path.substr(0, path.rfind('/')) + "/../" SKELMIRA_MODULE_DIR "/" + file;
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
