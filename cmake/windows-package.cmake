# A ZIP of the program and its licence, and an installer with a Start-menu
# entry (with the program's icon), an entry in Programs and Features with
# its size, a finish page that offers to start it, and an uninstaller that
# leaves nothing behind.
set(CPACK_STRIP_FILES ON) # whatever the build type: no debug information in the package
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Skelmira)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Skelmira)
set(CPACK_PACKAGE_EXECUTABLES skelmira Skelmira)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME skelmira.exe)
set(CPACK_NSIS_DISPLAY_NAME Skelmira)
set(CPACK_NSIS_PACKAGE_NAME Skelmira)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN skelmira.exe)
# What follows is NSIS's own text, passed on as written.
set(CPACK_VERBATIM_VARIABLES ON)
# A 64-bit installer for a 64-bit program: nothing 32-bit is needed to run it.
# The uninstaller removes the vendor's key too once nothing else is in it:
# CPack's own removes only the program's key beneath it.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!include FileFunc.nsh
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
FunctionEnd")
# What Programs and Features shows as its size, in kilobytes.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  IntFmt $0 \"0x%08X\" $0
  WriteRegDWORD SHCTX \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\" \"EstimatedSize\" \"$0\"")
