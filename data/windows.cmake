# Windows: the program's icon and version information as resources of
# skelmira.exe, which Explorer, the Start menu and Programs and Features show.

# The icon is drawn by the same function as the window's.
include(${PROJECT_SOURCE_DIR}/cmake/host-make-icons.cmake)
set(icon ${CMAKE_CURRENT_BINARY_DIR}/skelmira.ico)
add_custom_command(OUTPUT ${icon} COMMAND ${SKELMIRA_HOST_MAKE_ICONS} --ico ${icon} 16 24 32 48 256
                   DEPENDS ${SKELMIRA_HOST_MAKE_ICONS}
                   COMMENT "Drawing the icon")
# The installer's welcome picture, from the same drawing.
set(wizard_picture ${CMAKE_CURRENT_BINARY_DIR}/skelmira-wizard.bmp)
add_custom_command(OUTPUT ${wizard_picture} COMMAND ${SKELMIRA_HOST_MAKE_ICONS} --wizard ${wizard_picture}
                   DEPENDS ${SKELMIRA_HOST_MAKE_ICONS}
                   COMMENT "Drawing the installer's picture")
add_custom_target(windows_icon DEPENDS ${icon} ${wizard_picture})
add_dependencies(skelmira windows_icon)

# The copyright line is the licence's first.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines LIMIT_COUNT 1)
list(GET licence_lines 0 SKELMIRA_COPYRIGHT)
configure_file(skelmira.rc.in ${CMAKE_CURRENT_BINARY_DIR}/skelmira.rc @ONLY)
target_sources(skelmira PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/skelmira.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/skelmira.rc TARGET_DIRECTORY skelmira
                            PROPERTIES OBJECT_DEPENDS ${icon})
