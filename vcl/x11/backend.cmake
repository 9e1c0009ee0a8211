# The X11 backend, on Xlib and Xft.
find_package(X11 REQUIRED)
pkg_check_modules(XFT REQUIRED IMPORTED_TARGET xft)
set(here ${CMAKE_CURRENT_LIST_DIR})
add_library(vcl_x11 OBJECT ${here}/X11Platform.cpp ${here}/X11Window.cpp ${here}/X11Drawing.cpp
            ${here}/X11StartupNotice.cpp)
target_include_directories(vcl_x11 PUBLIC ${here})
target_link_libraries(vcl_x11 PUBLIC vcl_fonts vcl_desktop X11::X11 PkgConfig::XFT)
# What the choice at start knows of it: the variable that names its server,
# the socket it falls back to in XDG_RUNTIME_DIR (none), what the server is
# called, and the module's entry.
set(backend_server_variable DISPLAY)
set(backend_default_socket "")
set(backend_server "X display")
set(backend_module_entry ${here}/X11Module.cpp)
