# The .deb and the .rpm: the program, its modules, desktop entry, icons,
# manual page and metadata, under /usr.
set(CPACK_RPM_PACKAGE_LICENSE "Unlicense") # the SPDX identifier
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Engineering")
# Fedora's names: the font, found by name at run time as for Debian; and the
# package that owns the icon folders this one puts icons in (the system's
# own "filesystem" owns the others), so that none is left behind on removal.
set(CPACK_RPM_PACKAGE_REQUIRES "liberation-sans-fonts, hicolor-icon-theme")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define _build_id_links none") # the package holds the program, nothing more
# Folders the system's own packages own already.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications /usr/share/metainfo /usr/share/man /usr/share/man/man1 /usr/share/icons
    /usr/share/icons/hicolor /usr/share/icons/hicolor/16x16 /usr/share/icons/hicolor/16x16/apps
    /usr/share/icons/hicolor/32x32 /usr/share/icons/hicolor/32x32/apps /usr/share/icons/hicolor/48x48
    /usr/share/icons/hicolor/48x48/apps /usr/share/icons/hicolor/256x256 /usr/share/icons/hicolor/256x256/apps
    /usr/share/doc)
# The RPM's modules in lib64 (cmake/rpm-layout.cmake).
set(CPACK_SKELMIRA_MODULE_DIR ${SKELMIRA_MODULE_DIR})
set(CPACK_SKELMIRA_RPM_MODULE_DIR ${SKELMIRA_RPM_MODULE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/rpm-layout.cmake)
set(CPACK_STRIP_FILES ON) # whatever the build type: no debug information in the package
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found by name through fontconfig at run time, so no library dependency says
# so; and libdecor's drawing plugin, which libdecor loads at run time (without
# it a window on a compositor that draws no frames has none: no title bar, no
# moving, no closing), which Debian only recommends with libdecor.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
