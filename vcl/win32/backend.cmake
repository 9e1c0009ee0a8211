# The Win32 backend, linked into the program, with the MSAA bridge beside it:
# screen readers read the windows through it.
enable_language(RC)
set(here ${CMAKE_CURRENT_LIST_DIR})
add_library(vcl_win32 OBJECT ${here}/Win32Platform.cpp ${here}/Win32Window.cpp ${here}/Win32Drawing.cpp
                             ${here}/Win32Look.cpp ${here}/Win32Resources.rc
                             msaa/MsaaBridge.cpp msaa/MsaaClient.cpp msaa/OleAccess.cpp)
target_include_directories(vcl_win32 PUBLIC ${here} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/msaa)
target_compile_definitions(vcl_win32 PUBLIC WINVER=0x0A00 _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(vcl_win32 PUBLIC vcl user32 gdi32) # uxtheme: loaded from the system folder (Win32Look)
