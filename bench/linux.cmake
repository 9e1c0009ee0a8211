# The Linux benchmarks: the generator, the layer in memory, and each backend
# against a floor program of the same window on its own display server.

find_package(benchmark REQUIRED)
find_package(Threads REQUIRED)

# Counts what a program sends to its X server and what comes back.
add_library(xproxy STATIC xproxy/XProxy.cpp)
target_include_directories(xproxy PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/xproxy)
target_link_libraries(xproxy PUBLIC Threads::Threads)

add_executable(generator_bench generator_bench.cpp)
target_link_libraries(generator_bench PRIVATE generator benchmark::benchmark_main)

add_executable(plot_bench plot_bench.cpp)
target_link_libraries(plot_bench PRIVATE unit1 vcl_memory benchmark::benchmark_main)

find_package(X11 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_XFT REQUIRED IMPORTED_TARGET xft)
add_executable(limit limit/limit.cpp)
target_link_libraries(limit PRIVATE generator X11::X11 PkgConfig::BENCH_XFT)

add_executable(window_bench window_bench.cpp)
target_link_libraries(window_bench PRIVATE X11::X11 X11::Xtst X11::Xdamage)

add_executable(press_bench press_bench.cpp)
target_link_libraries(press_bench PRIVATE xproxy X11::X11 X11::Xtst)

# The Wayland floor and the bench that sets the program against it on a
# headless Weston (with the tests' seat module).
if(TARGET test_input)
  pkg_check_modules(BENCH_WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
  # The protocol code the backend's build generates.
  set(xdg_shell ${PROJECT_BINARY_DIR}/vcl/xdg-shell-protocol.c)
  set_source_files_properties(${xdg_shell} PROPERTIES GENERATED TRUE)
  add_executable(limit_wayland limit/limit_wayland.cpp ${xdg_shell})
  add_dependencies(limit_wayland vcl_wayland)
  target_include_directories(limit_wayland PRIVATE ${PROJECT_BINARY_DIR}/vcl)
  target_link_libraries(limit_wayland PRIVATE generator vcl_fonts PkgConfig::BENCH_WAYLAND)
  add_executable(wayland_bench wayland_bench.cpp)
endif()
