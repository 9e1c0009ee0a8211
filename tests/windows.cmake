# The Windows build's tests, run under Wine: the portable ones, the Win32
# backend's own, and the program end to end. Each executable is one test, as
# every start under Wine costs a second.

include(portable.cmake)

# One Wine prefix, X server and wine server for the whole run.
set(wine_session ${CMAKE_BINARY_DIR}/wine)
add_test(NAME windows.wine_start COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-session start ${wine_session})
add_test(NAME windows.wine_stop COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-session stop ${wine_session})
set_tests_properties(windows.wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(windows.wine_stop PROPERTIES FIXTURES_CLEANUP wine)

set(wine_tests)
foreach(test generator_test vcl_test unit1_test)
  add_test(NAME windows.${test} COMMAND ${test})
  list(APPEND wine_tests windows.${test})
endforeach()
set_tests_properties(${wine_tests} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
# Wine takes the local zone from TZ, as Windows takes it from the system: a
# zone half an hour off the hour shows any clock that reads another.
set_property(TEST ${wine_tests} PROPERTY ENVIRONMENT SKELMIRA_WINE_SESSION=${wine_session} TZ=Asia/Kolkata
                                                     SKELMIRA_EXPECTED_UTC_OFFSET_MINUTES=330)

add_executable(win32_test win32_test.cpp)
target_link_libraries(win32_test PRIVATE unit1 project1_icon vcl_win32 gtest_main uxtheme) # draws a part itself to compare
add_test(NAME windows.win32_test COMMAND win32_test)
set_tests_properties(windows.win32_test PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
                                                   ENVIRONMENT SKELMIRA_WINE_SESSION=${wine_session})

# The behaviours every backend shares, on the real programs.
add_executable(demo WIN32 demo.cpp)
target_link_libraries(demo PRIVATE vcl ${VCL_BACKEND})
add_executable(win32_end_to_end win32_end_to_end.cpp)
target_link_libraries(win32_end_to_end PRIVATE gtest_main version)
target_compile_definitions(win32_end_to_end PRIVATE SKELMIRA_EXE="$<TARGET_FILE:skelmira>" DEMO_EXE="$<TARGET_FILE:demo>")
add_dependencies(win32_end_to_end skelmira demo)
add_test(NAME windows.end_to_end COMMAND win32_end_to_end)
set_tests_properties(windows.end_to_end PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
                                                   ENVIRONMENT SKELMIRA_WINE_SESSION=${wine_session})
# A screen reader's view: a client in its own process reads the program's
# MSAA objects and hears its WinEvents.
add_executable(win32_msaa_test win32_msaa_test.cpp)
target_link_libraries(win32_msaa_test PRIVATE gtest_main oleacc ole32 oleaut32)
target_compile_definitions(win32_msaa_test PRIVATE SKELMIRA_EXE="$<TARGET_FILE:skelmira>" DEMO_EXE="$<TARGET_FILE:demo>")
add_dependencies(win32_msaa_test skelmira demo)
add_test(NAME windows.msaa COMMAND win32_msaa_test)
set_tests_properties(windows.msaa PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120
                                             ENVIRONMENT SKELMIRA_WINE_SESSION=${wine_session})
# They put the main window at its designed place on the one screen, read
# the screen there, or set the resolution new programs start with: one at a time.
set_tests_properties(windows.win32_test windows.end_to_end windows.msaa PROPERTIES RESOURCE_LOCK wine_screen)

add_test(NAME windows.packages COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_packages.sh ${CMAKE_BINARY_DIR})
set_tests_properties(windows.packages PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 180 RUN_SERIAL TRUE
                                                 ENVIRONMENT SKELMIRA_WINE_SESSION=${wine_session})

# A DLL planted beside the program is never loaded: the DLL, and a probe
# that shows a bare name would load it.
add_library(planted_dll SHARED planted_dll.cpp)
set_target_properties(planted_dll PROPERTIES PREFIX "")
target_link_options(planted_dll PRIVATE -static) # needs nothing of the toolchain's beside it (libssp)
add_executable(planted_dll_probe planted_dll_probe.cpp)
add_executable(win32_planted_dlls win32_planted_dlls.cpp)
target_link_libraries(win32_planted_dlls PRIVATE gtest_main)
target_compile_definitions(win32_planted_dlls PRIVATE SKELMIRA_EXE="$<TARGET_FILE:skelmira>" DEMO_EXE="$<TARGET_FILE:demo>"
                                                      PLANTED_DLL="$<TARGET_FILE:planted_dll>"
                                                      PROBE_EXE="$<TARGET_FILE:planted_dll_probe>")
add_dependencies(win32_planted_dlls skelmira demo planted_dll planted_dll_probe)
add_test(NAME windows.planted_dlls COMMAND win32_planted_dlls)
set_tests_properties(windows.planted_dlls PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120 RESOURCE_LOCK wine_screen
                                                     ENVIRONMENT "SKELMIRA_WINE_SESSION=${wine_session};SKELMIRA_WINE_DLL_OVERRIDES=uxtheme,oleacc=n,b")
