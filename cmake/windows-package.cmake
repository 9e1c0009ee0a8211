# A ZIP of the program and its licence, and an installer with a Start-menu
# entry (with the program's icon), an entry in Programs and Features with
# its size, a finish page that offers to start it, and an uninstaller that
# leaves nothing behind.
set(CPACK_STRIP_FILES ON) # whatever the build type: no debug information in the package
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
set(CPACK_GENERATOR "ZIP;NSIS")
# The installer's script is the project's own (cmake/nsis/NSIS.template.in):
# for anyone on the machine or for the user alone, and in place over an
# install. CPack finds it on the module path.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Skelmira)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Skelmira)
set(CPACK_NSIS_INSTALLED_ICON_NAME skelmira.exe)
set(CPACK_NSIS_DISPLAY_NAME Skelmira)
set(CPACK_NSIS_PACKAGE_NAME Skelmira)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN skelmira.exe)
# The installer carries the program's icon and name, not NSIS's.
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/data/skelmira.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/data/skelmira.ico)
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${CMAKE_BINARY_DIR}/data/skelmira-wizard.bmp)
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${CMAKE_BINARY_DIR}/data/skelmira-wizard.bmp)
# What follows is NSIS's own text, passed on as written.
set(CPACK_VERBATIM_VARIABLES ON)
# A 64-bit installer for a 64-bit program: nothing 32-bit is needed to run it.
# The uninstaller removes the vendor's key too once nothing else is in it
# (CPack's template, used before, wrote the program's key beneath it).
# Declared DPI aware, so that Windows does not stretch the wizard at 150%.
# While Skelmira runs (the mutex it holds), the installer and the uninstaller
# ask the user to close it (Retry/Cancel), or, silent, end with exit code 5
# and leave the install as it was; a file still in use is removed at the
# next restart, and the user is told so. The finish page starts the program
# through the shell, as the user who is logged in, not as the elevated
# installer's child.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
ManifestDPIAware true
BrandingText \"Skelmira ${PROJECT_VERSION}\"
!include FileFunc.nsh
!macro SkelmiraClosedFunction un
Function \${un}SkelmiraClosed
  retry:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w \"Local\\skelmira-running\") p .r0'
    IntCmp $0 0 closed
    System::Call 'kernel32::CloseHandle(p r0)'
    IfSilent quit
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \"Skelmira is running. Close it, then choose Retry.\" IDRETRY retry
  quit:
    SetErrorLevel 5
    Quit
  closed:
FunctionEnd
!macroend
!insertmacro SkelmiraClosedFunction \"\"
!insertmacro SkelmiraClosedFunction \"un.\"
!define MUI_FINISHPAGE_RUN_FUNCTION SkelmiraRunAsUser
Function SkelmiraRunAsUser
  Exec '\"$WINDIR\\explorer.exe\" \"$INSTDIR\\skelmira.exe\"'
FunctionEnd
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  IfRebootFlag 0 +2
    MessageBox MB_OK|MB_ICONINFORMATION \"Skelmira will be removed completely when Windows restarts.\" /SD IDOK
FunctionEnd")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call SkelmiraClosed")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.SkelmiraClosed
  Delete /REBOOTOK \"$INSTDIR\\skelmira.exe\"")
# What Programs and Features shows as its size, in kilobytes.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  IntFmt $0 \"0x%08X\" $0
  WriteRegDWORD SHCTX \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}\" \"EstimatedSize\" \"$0\"")
