# The Wayland backend, on libwayland-client (xdg-shell, wl_shm, xkbcommon,
# libdecor), from the protocols' own descriptions, which wayland-scanner
# turns into C.
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon libdecor-0)
pkg_get_variable(wayland_protocols wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
set(here ${CMAKE_CURRENT_LIST_DIR})
set(protocol_sources)
foreach(xml IN ITEMS stable/xdg-shell/xdg-shell.xml unstable/xdg-decoration/xdg-decoration-unstable-v1.xml
                    staging/xdg-activation/xdg-activation-v1.xml stable/viewporter/viewporter.xml
                    staging/fractional-scale/fractional-scale-v1.xml)
  get_filename_component(name ${xml} NAME_WE)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}-client-protocol.h)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
                     COMMAND ${WAYLAND_SCANNER} client-header ${wayland_protocols}/${xml} ${header}
                     COMMAND ${WAYLAND_SCANNER} private-code ${wayland_protocols}/${xml} ${code}
                     DEPENDS ${wayland_protocols}/${xml})
  list(APPEND protocol_sources ${header} ${code})
endforeach()
add_library(vcl_wayland OBJECT ${here}/WaylandPlatform.cpp ${here}/WaylandWindow.cpp ${protocol_sources})
target_include_directories(vcl_wayland PUBLIC ${here} ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(vcl_wayland PUBLIC vcl_fonts vcl_desktop PkgConfig::WAYLAND)
# What the choice at start knows of it: the variable that names its server,
# the socket it falls back to in XDG_RUNTIME_DIR (the compositor's default),
# what the server is called, and the module's entry.
set(backend_server_variable WAYLAND_DISPLAY)
set(backend_default_socket wayland-0)
set(backend_server "Wayland compositor")
set(backend_module_entry ${here}/WaylandModule.cpp)
