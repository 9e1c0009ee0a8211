# The Win32 backend, linked into the program.
enable_language(RC)
# The MSAA bridge beside it: screen readers read the windows through it.
add_library(vcl_win32 OBJECT win32/Win32Platform.cpp win32/Win32Window.cpp win32/Win32Drawing.cpp win32/Win32Look.cpp
                             msaa/MsaaBridge.cpp msaa/MsaaClient.cpp msaa/OleAccess.cpp win32/Win32Resources.rc)
target_include_directories(vcl_win32 PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/win32 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/msaa)
target_compile_definitions(vcl_win32 PUBLIC WINVER=0x0A00 _WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(vcl_win32 PUBLIC vcl user32 gdi32 uxtheme)
set(VCL_BACKEND vcl_win32 PARENT_SCOPE)
