# Builds for the browser with Debian's Emscripten; tests run under node
# (tools/node-run). Debian's emcc finds its Node modules (acorn) on
# NODE_PATH, when it configures and each time it compiles or links.
set(ENV{NODE_PATH} /usr/share/nodejs)
find_file(SKELMIRA_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake REQUIRED NO_CACHE
          PATHS /usr/share/emscripten/cmake/Modules/Platform /usr/lib/emscripten/cmake/Modules/Platform)
include(${SKELMIRA_EMSCRIPTEN_TOOLCHAIN})
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/node-run)
