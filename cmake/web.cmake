# The browser: the portable part built with Debian's Emscripten, none of its
# downloaded "ports". The page itself comes with the browser's backend; for
# now the family is the generator, the layer and the program's window, and
# their tests under node.
set(SKELMIRA_PROGRAM_DIR .)
set(SKELMIRA_PLATFORM_FOLDERS)
# The layer's failures are exceptions: Emscripten catches none unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The program needs the browser's backend, which is to come: until then it
# is not built with the rest.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL set_target_properties skelmira PROPERTIES EXCLUDE_FROM_ALL TRUE)
