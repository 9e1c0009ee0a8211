# A ZIP of the program and its licence, and an installer with a Start-menu
# entry and an uninstaller.
set(CPACK_STRIP_FILES ON) # whatever the build type: no debug information in the package
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Skelmira)
set(CPACK_PACKAGE_EXECUTABLES skelmira Skelmira)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME skelmira.exe)
set(CPACK_NSIS_DISPLAY_NAME Skelmira)
set(CPACK_NSIS_PACKAGE_NAME Skelmira)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit installer for a 64-bit program: nothing 32-bit is needed to run it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
