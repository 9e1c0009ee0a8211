# The floor for the Windows program, run under Wine by bench/windows.
add_executable(limit_win32 limit/limit_win32.cpp)
target_link_libraries(limit_win32 PRIVATE generator user32 gdi32)
set_target_properties(limit_win32 PROPERTIES WIN32_EXECUTABLE ON)
# A listening screen reader, for bench/windows-accessibility.
add_executable(msaa_client msaa_client.cpp)
target_link_libraries(msaa_client PRIVATE oleacc ole32 oleaut32)
