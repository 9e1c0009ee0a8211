# The web build's tests, under node: the generator (bit for bit as on the
# desktop: no x87 in wasm), the layer and the program's window on the
# in-memory backend. Each executable is one test.

# A cross build has no GoogleTest package to find: build it from its sources.
set(SKELMIRA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for the web build")
set(INSTALL_GTEST OFF)
set(gtest_disable_pthreads ON)
add_subdirectory(${SKELMIRA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(generator_test generator_test.cpp)
target_link_libraries(generator_test PRIVATE generator gtest_main)
add_executable(vcl_test vcl_test.cpp)
target_link_libraries(vcl_test PRIVATE vcl vcl_memory gtest_main)
add_executable(unit1_test unit1_test.cpp)
target_link_libraries(unit1_test PRIVATE unit1 vcl_memory gtest_main)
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
