# The web build's tests, under node: the generator (bit for bit as on the
# desktop: no x87 in wasm), the layer and the program's window on the
# in-memory backend. Each executable is one test.

set(gtest_disable_pthreads ON) # the page runs on one thread
include(portable.cmake)
set(web_tests)
foreach(test generator_test vcl_test unit1_test)
  # The machine's files and node's environment (TZ, TMPDIR), as a desktop
  # test has them.
  target_link_options(${test} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                      --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/node_environment.js)
  set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/node_environment.js)
  add_test(NAME web.${test} COMMAND ${test})
  list(APPEND web_tests web.${test})
endforeach()
add_custom_target(web_tests DEPENDS generator_test vcl_test unit1_test)
# Node's local zone follows TZ, as a browser's follows the system's: a zone
# half an hour off the hour shows any clock that reads another.
set_tests_properties(${web_tests} PROPERTIES TIMEOUT 120
                     ENVIRONMENT "TZ=Asia/Kolkata;SKELMIRA_EXPECTED_UTC_OFFSET_MINUTES=330;GTEST_COLOR=no")

# The page in headless Chromium: the shared behaviours by a driver over the
# DevTools protocol (tests/WebDriver.h), and the page as it loads. The demo
# program has a page of its own beside the tests.
add_executable(demo demo.cpp)
target_link_libraries(demo PRIVATE vcl ${VCL_BACKEND})
file(READ ${PROJECT_SOURCE_DIR}/data/web/index.html page)
string(REPLACE "\"skelmira.js\"" "\"demo.js\"" page "${page}") # the program, and its preload
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/demo.html "${page}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/web/index.html)
# The driver runs on this machine, not in the browser: built by its compiler,
# against the system's GoogleTest.
find_program(SKELMIRA_HOST_CXX NAMES c++ g++ REQUIRED)
set(web_driver_test ${CMAKE_CURRENT_BINARY_DIR}/host/web_test)
set(web_driver_headers ${CMAKE_CURRENT_SOURCE_DIR}/WebDriver.h ${CMAKE_CURRENT_SOURCE_DIR}/DevTools.h
                       ${CMAKE_CURRENT_SOURCE_DIR}/PageServer.h ${CMAKE_CURRENT_SOURCE_DIR}/ProgramDriver.h
                       ${CMAKE_CURRENT_SOURCE_DIR}/SharedBehaviours.h)
add_custom_command(OUTPUT ${web_driver_test}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
                   COMMAND ${SKELMIRA_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -I${CMAKE_CURRENT_SOURCE_DIR}
                           -DWEB_PAGE_FOLDER="$<TARGET_FILE_DIR:skelmira>"
                           -DWEB_TESTS_FOLDER="${CMAKE_CURRENT_BINARY_DIR}"
                           ${CMAKE_CURRENT_SOURCE_DIR}/web_test.cpp -lgtest_main -lgtest -pthread -o ${web_driver_test}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web_test.cpp ${web_driver_headers}
                   COMMENT "Building the page's driver for this machine" VERBATIM)
add_custom_target(web_driver ALL DEPENDS ${web_driver_test} skelmira demo web_page)
add_test(NAME web.page COMMAND ${web_driver_test})
set_tests_properties(web.page PROPERTIES TIMEOUT 300)

# The page's folder as a ZIP, for any static web host.
add_test(NAME web.package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_web_package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(web.package PROPERTIES RUN_SERIAL TRUE)
