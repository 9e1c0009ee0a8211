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

# Wayland protocols as C, from their own descriptions in wayland-protocols
# (xmls relative to its folder): each one's header and code, for side
# (client or server), are appended to the list out.
function(skelmira_wayland_protocols out side)
  pkg_get_variable(protocols wayland-protocols pkgdatadir)
  find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
  set(generated ${${out}})
  foreach(xml IN LISTS ARGN)
    get_filename_component(name ${xml} NAME_WE)
    set(header_suffix -client-protocol.h)
    set(code_suffix -protocol.c)
    if(side STREQUAL server)
      set(header_suffix -server-protocol.h)
      set(code_suffix -server-protocol.c)
    endif()
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}${header_suffix})
    set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}${code_suffix})
    add_custom_command(OUTPUT ${header} ${code}
                       COMMAND ${WAYLAND_SCANNER} ${side}-header ${protocols}/${xml} ${header}
                       COMMAND ${WAYLAND_SCANNER} private-code ${protocols}/${xml} ${code}
                       DEPENDS ${protocols}/${xml})
    list(APPEND generated ${header} ${code})
  endforeach()
  set(${out} ${generated} PARENT_SCOPE)
endfunction()
