# The portable tests, for a cross build (Windows, the browser): GoogleTest
# from its sources, as a cross build has no package of it to find, and the
# generator's, the layer's and the window's tests on the in-memory backend.
set(SKELMIRA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, for a cross build")
set(INSTALL_GTEST OFF)
add_subdirectory(${SKELMIRA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(generator_test generator_test.cpp)
target_link_libraries(generator_test PRIVATE generator gtest_main)
add_executable(vcl_test vcl_test.cpp)
target_link_libraries(vcl_test PRIVATE vcl vcl_memory gtest_main)
add_executable(unit1_test unit1_test.cpp)
target_link_libraries(unit1_test PRIVATE unit1 vcl_memory gtest_main)
