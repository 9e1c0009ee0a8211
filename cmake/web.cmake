# The browser: the program as a page, built with Debian's Emscripten and none
# of its downloaded "ports": index.html, skelmira.js and skelmira.wasm in one
# folder that any static web host serves.
set(SKELMIRA_PROGRAM_DIR .)
set(SKELMIRA_PLATFORM_FOLDERS data)
# The layer's failures are exceptions: Emscripten catches none unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
