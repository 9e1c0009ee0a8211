# Windows: the program's icon and version information as resources of
# skelmira.exe, which Explorer, the Start menu and Programs and Features show.

# The icon is drawn by the same function as the window's, with a tool built
# for the machine that builds (a cross build cannot run its own programs).
find_program(SKELMIRA_HOST_CXX NAMES c++ g++ REQUIRED)
set(host_tool ${CMAKE_CURRENT_BINARY_DIR}/host/make_icons)
set(host_sources ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp ${PROJECT_SOURCE_DIR}/app/Project1Icon.cpp
                 ${PROJECT_SOURCE_DIR}/vcl/Graphics.cpp)
add_custom_command(OUTPUT ${host_tool}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
                   COMMAND ${SKELMIRA_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -I${PROJECT_SOURCE_DIR}/app
                           -I${PROJECT_SOURCE_DIR}/vcl ${host_sources} -lpng -o ${host_tool}
                   DEPENDS ${host_sources} ${PROJECT_SOURCE_DIR}/app/Project1Icon.h ${PROJECT_SOURCE_DIR}/vcl/Graphics.h
                           ${PROJECT_SOURCE_DIR}/vcl/Types.h
                   COMMENT "Building make_icons for this machine")
set(icon ${CMAKE_CURRENT_BINARY_DIR}/skelmira.ico)
add_custom_command(OUTPUT ${icon} COMMAND ${host_tool} --ico ${icon} 16 24 32 48 256 DEPENDS ${host_tool}
                   COMMENT "Drawing the icon")
add_custom_target(windows_icon DEPENDS ${icon})
add_dependencies(skelmira windows_icon)

# The copyright line is the licence's first.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines LIMIT_COUNT 1)
list(GET licence_lines 0 SKELMIRA_COPYRIGHT)
configure_file(skelmira.rc.in ${CMAKE_CURRENT_BINARY_DIR}/skelmira.rc @ONLY)
target_sources(skelmira PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/skelmira.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/skelmira.rc TARGET_DIRECTORY skelmira
                            PROPERTIES OBJECT_DEPENDS ${icon})
