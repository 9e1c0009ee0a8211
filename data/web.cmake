# The page's own files beside the program's: the page and its style.
set(page_files ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_SOURCE_DIR}/web/skelmira.css)
set(page_dir $<TARGET_FILE_DIR:skelmira>)
add_custom_target(web_page ALL
                  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${page_dir}
                  DEPENDS ${page_files} COMMENT "The page's files")
install(FILES ${page_files} DESTINATION ${SKELMIRA_PROGRAM_DIR})
