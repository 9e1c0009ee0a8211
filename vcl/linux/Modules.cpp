// Where the modules are: the same path from the program's folder whether it
// is installed or run from the build tree, in the library folder of the
// system's kind.
#include "Modules.h"

#include "Exception.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many bytes the module's own headers say the file holds for loading,
// or 0 where it is no ELF file of this machine's kind at all. A module cut
// short (an interrupted copy, a full disk during an upgrade) would be mapped
// past its end, and the first touch of the missing pages kill the program
// with SIGBUS before it could say a word.
off_t LoadableEnd(int fd)
{
    Elf64_Ehdr header;
    if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return 0;
    off_t end = static_cast<off_t>(header.e_phoff + header.e_phnum * sizeof(Elf64_Phdr));
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (pread(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment)) !=
            static_cast<ssize_t>(sizeof segment))
            return end; // past the end already: the caller sees the file is short
        if (segment.p_type != PT_LOAD)
            continue;
        if (segment.p_offset > static_cast<Elf64_Off>(INT64_MAX) - segment.p_filesz)
            return INT64_MAX; // no file is that long
        end = std::max(end, static_cast<off_t>(segment.p_offset + segment.p_filesz));
    }
    return end;
}

// Refuses a module cut short, with the same line whatever its size.
void CheckWhole(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return; // dlopen says why it cannot open it
    struct stat st {};
    off_t size = fstat(fd, &st) == 0 ? st.st_size : 0;
    off_t needed = LoadableEnd(fd);
    close(fd);
    if (needed == 0 || size < needed)
        throw Exception(path + " is cut short or damaged (" + std::to_string(size) + " bytes" +
                        (needed ? " of " + std::to_string(needed) : "") + "): install the program again");
}

} // namespace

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
    CheckWhole(path);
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
