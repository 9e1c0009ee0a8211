# The Linux backends and the accessibility bridge, each a module the program
# loads when it uses it.
find_package(Fontconfig REQUIRED)
find_package(PkgConfig REQUIRED)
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
set_target_properties(vcl_fonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The desktop's look (the XDG desktop portal's appearance), shared by the
# Linux backends, through a D-Bus client of its own as small as that needs.
# A bus's address to a socket, which the program asks too (whether to load
# the accessibility bridge).
add_library(vcl_bus_address STATIC desktop/BusAddress.cpp)
target_include_directories(vcl_bus_address PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
set_target_properties(vcl_bus_address PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(vcl_desktop STATIC desktop/DesktopLook.cpp desktop/SessionBus.cpp desktop/DBusWire.cpp)
target_include_directories(vcl_desktop PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/desktop ${vcl_headers})
target_link_libraries(vcl_desktop PUBLIC vcl_bus_address)
set_target_properties(vcl_desktop PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The modules go in a private folder of the system's library folder
# (multiarch on Debian), found from the program's own folder the same way
# when installed and when built.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(module_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/skelmira)
else()
  set(module_dir lib/skelmira)
endif()
# A module of the program's: what it says it is (SkelmiraModule, which the
# program checks), where it is built and installed.
function(skelmira_module target name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME skelmira-${name}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${module_dir})
  target_compile_definitions(${target} PRIVATE SKELMIRA_MODULE_FILE="skelmira-${name}.so")
  install(TARGETS ${target} LIBRARY DESTINATION ${module_dir})
endfunction()

# Each backend a module, and a row of the table the program chooses from at
# start, in the list's order.
set(backend_rows "")
set(backend_modules)
foreach(backend IN LISTS SKELMIRA_FAMILY_BACKENDS)
  unset(backend_server_variable)
  unset(backend_default_socket)
  unset(backend_server)
  unset(backend_module_entry)
  include(${backend}/backend.cmake)
  if(NOT backend_server_variable OR NOT backend_server OR NOT backend_module_entry)
    message(FATAL_ERROR "vcl/${backend}/backend.cmake must say backend_server_variable, backend_server "
                        "and backend_module_entry")
  endif()
  set_target_properties(vcl_${backend} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(skelmira_${backend} MODULE ${backend_module_entry})
  target_link_libraries(skelmira_${backend} PRIVATE vcl_${backend})
  skelmira_module(skelmira_${backend} ${backend})
  string(APPEND backend_rows "    {\"${backend}\", \"skelmira-${backend}.so\", \"${backend_server_variable}\", "
                             "\"${backend_default_socket}\", \"${backend_server}\"},\n")
  list(APPEND backend_modules skelmira_${backend})
endforeach()
configure_file(linux/BackendTable.h.in ${CMAKE_CURRENT_BINARY_DIR}/linux/BackendTable.h @ONLY)

# The choice between them, at start, and the loading of modules.
add_library(vcl_linux OBJECT linux/BackendChoice.cpp linux/Modules.cpp linux/ModuleInterface.cpp)
target_include_directories(vcl_linux PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/linux PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/linux)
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
add_dependencies(vcl_linux ${backend_modules})

# The accessibility bridge, for every Linux backend: a module that the
# program loads only where there is a bus to serve, and that calls back
# into the layer the program holds (hence the program's exported symbols).
add_library(skelmira_atk MODULE atk/AtkBridge.cpp atk/AtkObjects.cpp atk/AtkToolkit.cpp atk/GLibWaitSource.cpp)
target_include_directories(skelmira_atk PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(skelmira_atk PRIVATE PkgConfig::ATK_BRIDGE)
skelmira_module(skelmira_atk atk)
set_target_properties(skelmira_atk PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
add_library(vcl_atk_loader OBJECT atk/AtkLoader.cpp)
target_link_libraries(vcl_atk_loader PUBLIC vcl_linux vcl_bus_address)
add_dependencies(vcl_atk_loader skelmira_atk)
set(VCL_BACKEND vcl_linux vcl_atk_loader PARENT_SCOPE)
# Every module the packages carry, for their checks.
set(SKELMIRA_MODULES ${SKELMIRA_FAMILY_BACKENDS} atk PARENT_SCOPE)
