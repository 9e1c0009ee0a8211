# The Linux backends (X11, Wayland) and the accessibility bridge, each a
# module the program loads when it uses it.
find_package(X11 REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XFT REQUIRED IMPORTED_TARGET xft)
pkg_check_modules(ATK_BRIDGE REQUIRED IMPORTED_TARGET atk atk-bridge-2.0 atspi-2)
find_package(Freetype REQUIRED)
# Choosing, measuring and drawing faces, shared by the Linux backends.
add_library(vcl_fonts STATIC fonts/FontChoice.cpp fonts/FreeTypeFonts.cpp)
target_include_directories(vcl_fonts PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/fonts)
# The backends are modules that call into the layer the program holds: they
# take its headers, never a copy of it.
set(vcl_headers $<TARGET_PROPERTY:vcl,INTERFACE_INCLUDE_DIRECTORIES>)
target_include_directories(vcl_fonts PUBLIC ${vcl_headers})
target_link_libraries(vcl_fonts PUBLIC Fontconfig::Fontconfig Freetype::Freetype)
add_library(vcl_x11 OBJECT x11/X11Platform.cpp x11/X11Window.cpp x11/X11Drawing.cpp)
target_include_directories(vcl_x11 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/x11)
target_link_libraries(vcl_x11 PUBLIC vcl_fonts X11::X11 PkgConfig::XFT)
# Wayland, from the protocols' own descriptions (which wayland-scanner turns into C).
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client xkbcommon libdecor-0)
pkg_get_variable(wayland_protocols wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
set(protocol_sources)
foreach(xml IN ITEMS stable/xdg-shell/xdg-shell.xml unstable/xdg-decoration/xdg-decoration-unstable-v1.xml)
  get_filename_component(name ${xml} NAME_WE)
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${name}-client-protocol.h)
  set(code ${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
                     COMMAND ${WAYLAND_SCANNER} client-header ${wayland_protocols}/${xml} ${header}
                     COMMAND ${WAYLAND_SCANNER} private-code ${wayland_protocols}/${xml} ${code}
                     DEPENDS ${wayland_protocols}/${xml})
  list(APPEND protocol_sources ${header} ${code})
endforeach()
add_library(vcl_wayland OBJECT wayland/WaylandPlatform.cpp wayland/WaylandWindow.cpp ${protocol_sources})
target_include_directories(vcl_wayland PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/wayland ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(vcl_wayland PUBLIC vcl_fonts PkgConfig::WAYLAND)
# Each backend a module of the program's, chosen and loaded at start.
# A private folder of the system's library folder (multiarch on Debian),
# found from the program's own folder the same way when installed and when built.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(module_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/skelmira)
else()
  set(module_dir lib/skelmira)
endif()
set_target_properties(vcl_fonts vcl_x11 vcl_wayland PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(skelmira_x11 MODULE x11/X11Module.cpp)
target_link_libraries(skelmira_x11 PRIVATE vcl_x11)
add_library(skelmira_wayland MODULE wayland/WaylandModule.cpp)
target_link_libraries(skelmira_wayland PRIVATE vcl_wayland)
foreach(module IN ITEMS x11 wayland)
  set_target_properties(skelmira_${module} PROPERTIES PREFIX "" OUTPUT_NAME skelmira-${module}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${module_dir})
  # What the module says it is (SkelmiraModule), which the program checks.
  target_compile_definitions(skelmira_${module} PRIVATE SKELMIRA_MODULE_FILE="skelmira-${module}.so")
  install(TARGETS skelmira_${module} LIBRARY DESTINATION ${module_dir})
endforeach()
# The choice between them, at start, and the loading of modules.
add_library(vcl_linux OBJECT linux/BackendChoice.cpp linux/Modules.cpp linux/ModuleInterface.cpp)
target_include_directories(vcl_linux PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/linux)
# Where the modules are, from the program's folder: this build's folder, and
# an RPM system's (its packages keep 64-bit libraries in lib64).
set(rpm_module_dir lib64/skelmira)
target_compile_definitions(vcl_linux PRIVATE SKELMIRA_MODULE_DIRS="${module_dir}:${rpm_module_dir}")
set(SKELMIRA_MODULE_DIR ${module_dir} PARENT_SCOPE)
set(SKELMIRA_RPM_MODULE_DIR ${rpm_module_dir} PARENT_SCOPE)
# The modules call back into the layer the program holds: the program exports
# what they call, listed, and nothing else.
target_link_libraries(vcl_linux PUBLIC vcl ${CMAKE_DL_LIBS})
target_link_options(vcl_linux INTERFACE "LINKER:--dynamic-list=${CMAKE_CURRENT_SOURCE_DIR}/linux/ModuleInterface.list")
set_property(TARGET vcl_linux APPEND PROPERTY INTERFACE_LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/linux/ModuleInterface.list)
add_dependencies(vcl_linux skelmira_x11 skelmira_wayland)

# The accessibility bridge, for every Linux backend: a module that the
# program loads only where there is a bus to serve, and that calls back
# into the layer the program holds (hence the program's exported symbols).
add_library(skelmira_atk MODULE atk/AtkBridge.cpp atk/AtkObjects.cpp atk/AtkToolkit.cpp atk/GLibWaitSource.cpp)
target_include_directories(skelmira_atk PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(skelmira_atk PRIVATE PkgConfig::ATK_BRIDGE)
target_compile_definitions(skelmira_atk PRIVATE SKELMIRA_MODULE_FILE="skelmira-atk.so")
set_target_properties(skelmira_atk PROPERTIES PREFIX "" OUTPUT_NAME skelmira-atk
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${module_dir}
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
install(TARGETS skelmira_atk LIBRARY DESTINATION ${module_dir})
add_library(vcl_atk_loader OBJECT atk/AtkLoader.cpp)
target_link_libraries(vcl_atk_loader PUBLIC vcl_linux)
add_dependencies(vcl_atk_loader skelmira_atk)
set(VCL_BACKEND vcl_linux vcl_atk_loader PARENT_SCOPE)
