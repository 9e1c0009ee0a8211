# The Linux desktop's: the menu entry, icons, manual page and AppStream
# metadata.
include(GNUInstallDirs)
install(FILES skelmira.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES skelmira.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons are drawn at build time from the same source as the window's.
set(ICON_SIZES 16 32 48 256)
set(ICON_FILES)
foreach(size ${ICON_SIZES})
  list(APPEND ICON_FILES ${CMAKE_CURRENT_BINARY_DIR}/skelmira-${size}.png)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/skelmira-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME skelmira.png)
endforeach()
add_custom_command(OUTPUT ${ICON_FILES}
                   COMMAND make_icons ${CMAKE_CURRENT_BINARY_DIR} ${ICON_SIZES}
                   DEPENDS make_icons
                   COMMENT "Drawing the icons")
add_custom_target(icons ALL DEPENDS ${ICON_FILES})
# Manual pages and changelogs are installed compressed, as distributions expect.
find_program(GZIP gzip REQUIRED)
foreach(file skelmira.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz
                     COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${file} > ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz
                     DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/skelmira.1.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/skelmira.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skelmira)

if(SKELMIRA_TESTS)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  find_program(APPSTREAMCLI appstreamcli)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME data.desktop_entry COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_CURRENT_SOURCE_DIR}/skelmira.desktop)
  endif()
  if(APPSTREAMCLI)
    # The id is plain "skelmira": a reverse-DNS id would name a domain we do not have.
    add_test(NAME data.appstream
             COMMAND ${APPSTREAMCLI} validate --no-net --override=cid-desktopapp-is-not-rdns=info
                     ${CMAKE_CURRENT_SOURCE_DIR}/skelmira.metainfo.xml)
  endif()
  add_test(NAME data.manual_page COMMAND sh -c "LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z '${CMAKE_CURRENT_SOURCE_DIR}/skelmira.1' 2>&1 >/dev/null | tee /dev/stderr | (! grep -q .)")
endif()
