# The page's own files beside the program's: the page, its style, the
# script that starts the program (or says why it cannot), the service worker
# that keeps the page for offline use, the app's manifest, and the icons,
# drawn by the function that draws the window's.
include(${PROJECT_SOURCE_DIR}/cmake/host-make-icons.cmake)
set(page_files)
foreach(file IN ITEMS index.html skelmira.css skelmira-page.js skelmira-sw.js skelmira.webmanifest)
  list(APPEND page_files ${CMAKE_CURRENT_SOURCE_DIR}/web/${file})
endforeach()
set(page_dir $<TARGET_FILE_DIR:skelmira>)
set(icon_sizes 32 192 512)
set(icons)
foreach(size IN LISTS icon_sizes)
  list(APPEND icons ${CMAKE_CURRENT_BINARY_DIR}/icons/skelmira-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icons}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
                   COMMAND ${SKELMIRA_HOST_MAKE_ICONS} ${CMAKE_CURRENT_BINARY_DIR}/icons ${icon_sizes}
                   DEPENDS ${SKELMIRA_HOST_MAKE_ICONS} COMMENT "Drawing the page's icons")
add_custom_target(web_page ALL
                  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${icons} ${page_dir}
                  DEPENDS ${page_files} ${icons} skelmira COMMENT "The page's files")
# The program's WebAssembly beside its script (the script is the target's).
install(FILES ${page_files} ${icons} $<TARGET_FILE_DIR:skelmira>/skelmira.wasm DESTINATION ${SKELMIRA_PROGRAM_DIR})
