# The Linux build's tests: the portable ones on the in-memory backend, each
# backend on a display server of its own (Xvfb, headless Weston), the
# accessibility bridge on a bus of its own, and the packages.

find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(generator_test generator_test.cpp)
target_link_libraries(generator_test PRIVATE generator GTest::gtest_main)
gtest_discover_tests(generator_test)

add_test(NAME generator.NextHasNoWideDivide
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/next_has_no_wide_divide.sh $<TARGET_FILE:generator>)

# Backends see forms only through the window description; every folder of
# vcl/ is one, held to that, unless declared otherwise.
add_test(NAME vcl.Seam COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_seam.py ${PROJECT_SOURCE_DIR}/vcl
                               --backends ${SKELMIRA_ALL_BACKENDS} --not-backends ${SKELMIRA_NOT_BACKENDS})
add_test(NAME vcl.SeamCheck COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_seam_test.py)
# Each backend's checklist names the tests that show what it supports.
add_test(NAME vcl.BackendChecklists COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_backend_lists.py
                                            ${PROJECT_SOURCE_DIR}/vcl ${CMAKE_CURRENT_SOURCE_DIR}
                                            --backends ${SKELMIRA_ALL_BACKENDS})
add_test(NAME vcl.BackendChecklistsCheck COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/check_backend_lists_test.py)

add_executable(vcl_test vcl_test.cpp)
target_link_libraries(vcl_test PRIVATE vcl vcl_memory GTest::gtest_main)
gtest_discover_tests(vcl_test)

add_executable(unit1_test unit1_test.cpp)
target_link_libraries(unit1_test PRIVATE unit1 vcl_memory GTest::gtest_main)
gtest_discover_tests(unit1_test)

find_package(Fontconfig REQUIRED)
add_executable(font_choice_test font_choice_test.cpp)
target_link_libraries(font_choice_test PRIVATE vcl_fonts GTest::gtest_main)
gtest_discover_tests(font_choice_test)

add_executable(text_metrics_test text_metrics_test.cpp)
# The X11 backend linked in, as the in-memory backend is for the layer's own tests.
target_link_libraries(text_metrics_test PRIVATE vcl vcl_x11 vcl_memory GTest::gtest_main)
gtest_discover_tests(text_metrics_test)

# The desktop's schemes and a look with no bus to ask.
add_executable(desktop_test desktop_test.cpp)
target_link_libraries(desktop_test PRIVATE vcl vcl_desktop GTest::gtest_main)
gtest_discover_tests(desktop_test)

# A seat for headless Weston that the Wayland tests drive (Weston 10's module interface).
pkg_check_modules(LIBWESTON IMPORTED_TARGET libweston-10 libweston-desktop-10)
if(LIBWESTON_FOUND)
  # Weston 10 has no xdg_activation_v1 and no wp_fractional_scale_v1: the
  # seat serves them, from the protocols' own descriptions.
  set(seat_protocols)
  skelmira_wayland_protocols(seat_protocols server staging/xdg-activation/xdg-activation-v1.xml
                             staging/fractional-scale/fractional-scale-v1.xml)
  add_library(test_input MODULE weston/test_input.c weston/test_activation.c weston/test_fractional.c ${seat_protocols})
  set_target_properties(test_input PROPERTIES PREFIX "")
  target_include_directories(test_input PRIVATE ${CMAKE_CURRENT_BINARY_DIR} weston)
  target_link_libraries(test_input PRIVATE PkgConfig::LIBWESTON)
  # Loaded by Weston, which is not built with the sanitizers.
  target_compile_options(test_input PRIVATE -fno-sanitize=all)
  target_link_options(test_input PRIVATE -fno-sanitize=all)
  find_package(PNG REQUIRED)
  add_executable(wayland_test wayland_test.cpp)
  target_link_libraries(wayland_test PRIVATE PNG::PNG GTest::gtest_main)
  target_compile_definitions(wayland_test PRIVATE SKELMIRA_BINARY="$<TARGET_FILE:skelmira>"
                                                  DEMO_BINARY="$<TARGET_FILE:demo>"
                                                  TEST_INPUT_MODULE="$<TARGET_FILE:test_input>"
                                                  PORTAL_STANDIN="${CMAKE_CURRENT_SOURCE_DIR}/portal_standin.py"
                                                  BARE_SESSION_BUS="${CMAKE_CURRENT_SOURCE_DIR}/bare-session-bus.conf")
  add_dependencies(wayland_test skelmira demo test_input)
  gtest_discover_tests(wayland_test PROPERTIES LABELS wayland TIMEOUT 60)
endif()

find_package(X11 REQUIRED)
add_executable(demo demo.cpp)
target_link_libraries(demo PRIVATE vcl ${VCL_BACKEND})
add_executable(x11_bad_requests x11_bad_requests.cpp)
target_link_libraries(x11_bad_requests PRIVATE vcl vcl_x11 vcl_memory X11::X11)
target_include_directories(x11_bad_requests PRIVATE ${PROJECT_SOURCE_DIR}/vcl/x11)

# The program itself with its clock stopped.
add_executable(skelmira_fixed_clock ${PROJECT_SOURCE_DIR}/app/Project1.cpp StopTheClock.cpp)
target_link_libraries(skelmira_fixed_clock PRIVATE unit1 project1_icon ${VCL_BACKEND})

add_executable(x11_test x11_test.cpp)
target_link_libraries(x11_test PRIVATE project1_icon generator xproxy X11::X11 X11::Xtst GTest::gtest_main)
target_compile_definitions(x11_test PRIVATE SKELMIRA_BINARY="$<TARGET_FILE:skelmira>"
                                            DEMO_BINARY="$<TARGET_FILE:demo>"
                                            FIXED_CLOCK_BINARY="$<TARGET_FILE:skelmira_fixed_clock>"
                                            X11_BAD_REQUESTS_BINARY="$<TARGET_FILE:x11_bad_requests>"
                                            VALGRIND_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/valgrind.supp")
add_dependencies(x11_test skelmira skelmira_fixed_clock demo x11_bad_requests)
if(SKELMIRA_SANITIZE)
  target_compile_definitions(x11_test PRIVATE SANITIZED_BUILD=1) # valgrind cannot run a sanitized binary
endif()
# Each test starts its own Xvfb; a few at once stay light.
gtest_discover_tests(x11_test PROPERTIES LABELS x11 TIMEOUT 60)

# Screen readers' view through AT-SPI: each case in a desktop session of its own.
foreach(case IN ITEMS SkelmiraOnTheBus.test_tree_has_every_control_with_its_role_and_name
                      SkelmiraOnTheBus.test_start_is_announced_as_a_window_and_where_the_focus_is
                      SkelmiraOnTheBus.test_extents_are_the_window_and_follow_it_when_it_moves
                      SkelmiraOnTheBus.test_click_action_plots_and_the_count_is_announced
                      SkelmiraOnTheBus.test_tab_moves_the_focused_state_and_says_so
                      SkelmiraOnTheBus.test_a_screen_readers_key_listener_hears_every_key_first_and_keeps_its_own
                      SkelmiraOnTheBus.test_idle_program_sleeps_in_one_wait_while_a_client_watches
                      ErrorBoxOnTheBus.test_error_box_appears_as_an_alert_with_its_message
                      SkelmiraOnWayland.test_extents_are_within_the_window
                      WithoutABus.test_program_starts_and_plots_without_the_bridge)
  string(REGEX REPLACE ".*\\.test_" "" name ${case})
  add_test(NAME accessibility.${name}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/accessibility_session.sh
                   /usr/bin/python3 -W ignore::DeprecationWarning ${CMAKE_CURRENT_SOURCE_DIR}/accessibility_test.py
                   $<TARGET_FILE:skelmira> $<TARGET_FILE:demo> ${case})
  set_tests_properties(accessibility.${name} PROPERTIES LABELS accessibility TIMEOUT 60 SKIP_RETURN_CODE 77)
endforeach()
# The desktop's look (dark, high contrast) from a stand-in portal on the session's bus.
add_test(NAME desktop.look_follows_the_portal
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/accessibility_session.sh /usr/bin/python3 -W ignore::ResourceWarning
                 ${CMAKE_CURRENT_SOURCE_DIR}/desktop_look_test.py $<TARGET_FILE:skelmira>)
set_tests_properties(desktop.look_follows_the_portal PROPERTIES LABELS x11 TIMEOUT 60 SKIP_RETURN_CODE 77)
# What Orca itself says after a press, through a speech-dispatcher of the session's own.
add_test(NAME accessibility.orca_says_the_count_after_a_press
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/accessibility_session.sh ${CMAKE_CURRENT_SOURCE_DIR}/orca_test.sh
                 $<TARGET_FILE:skelmira>)
set_tests_properties(accessibility.orca_says_the_count_after_a_press PROPERTIES LABELS accessibility TIMEOUT 90
                     SKIP_RETURN_CODE 77)

if(SKELMIRA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_subdirectory(fuzz)
endif()

if(NOT SKELMIRA_SANITIZE)
  # Each with the modules the build makes (the backends' and the bridge's).
  add_test(NAME package.deb COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_package.sh ${CMAKE_BINARY_DIR} ${SKELMIRA_MODULES})
  add_test(NAME package.rpm COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_rpm.sh ${CMAKE_BINARY_DIR} ${SKELMIRA_MODULES})
  # cpack installs a build: give it one that is complete, and one package at a time.
  set_tests_properties(package.deb package.rpm PROPERTIES RUN_SERIAL TRUE SKIP_RETURN_CODE 77)
  add_test(NAME tools.ensure_packages COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ensure_packages_test.sh ${PROJECT_SOURCE_DIR})
endif()
