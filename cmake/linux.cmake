# Linux: a Wayland client where it can be and an X11 client where it must.
# Wayland's protocol code, and Weston's module interface, are C.
enable_language(C)
# The program in bin, its modules in a private folder of the library folder.
set(SKELMIRA_PROGRAM_DIR bin)
# The desktop integration, and the tools that make it.
set(SKELMIRA_PLATFORM_FOLDERS tools data)
# Hardened as the distributions build their own packages (dpkg-buildflags
# with hardening=+all, Fedora's redhat-rpm-config): a strong stack protector
# and stack clash protection, fortified libc calls, control-flow protection
# where the processor has it, full RELRO with immediate binding, and PIE.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fcf-protection SKELMIRA_HAS_CF_PROTECTION)
if(SKELMIRA_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
# Fortification needs the optimiser, and the sanitizers do its work better
# (and warn beside it).
if(NOT SKELMIRA_SANITIZE)
  add_compile_options(-U_FORTIFY_SOURCE $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=3>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
