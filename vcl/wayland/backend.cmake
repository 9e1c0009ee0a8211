# The Wayland backend, on libwayland-client (xdg-shell, wl_shm, xkbcommon,
# libdecor), from the protocols' own descriptions, which wayland-scanner
# turns into C.
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon libdecor-0)
set(here ${CMAKE_CURRENT_LIST_DIR})
set(protocol_sources)
skelmira_wayland_protocols(protocol_sources client stable/xdg-shell/xdg-shell.xml
                           unstable/xdg-decoration/xdg-decoration-unstable-v1.xml
                           staging/xdg-activation/xdg-activation-v1.xml stable/viewporter/viewporter.xml
                           staging/fractional-scale/fractional-scale-v1.xml)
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
