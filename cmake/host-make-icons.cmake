# tools/make_icons built for the machine that builds, for a cross build
# (Windows, the browser) that cannot run its own programs: it draws the
# icons with the same function as the window's. Gives SKELMIRA_HOST_MAKE_ICONS.
find_program(SKELMIRA_HOST_CXX NAMES c++ g++ REQUIRED)
set(SKELMIRA_HOST_MAKE_ICONS ${CMAKE_BINARY_DIR}/host/make_icons)
set(host_sources ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp ${PROJECT_SOURCE_DIR}/app/Project1Icon.cpp
                 ${PROJECT_SOURCE_DIR}/vcl/Graphics.cpp)
add_custom_command(OUTPUT ${SKELMIRA_HOST_MAKE_ICONS}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
                   COMMAND ${SKELMIRA_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -I${PROJECT_SOURCE_DIR}/app
                           -I${PROJECT_SOURCE_DIR}/vcl ${host_sources} -lpng -o ${SKELMIRA_HOST_MAKE_ICONS}
                   DEPENDS ${host_sources} ${PROJECT_SOURCE_DIR}/app/Project1Icon.h ${PROJECT_SOURCE_DIR}/vcl/Graphics.h
                           ${PROJECT_SOURCE_DIR}/vcl/Types.h
                   COMMENT "Building make_icons for this machine")
