# The in-memory backend: windows without a window system, for the tests.
add_library(vcl_memory OBJECT ${CMAKE_CURRENT_LIST_DIR}/MemoryBackend.cpp ${CMAKE_CURRENT_SOURCE_DIR}/NoAccessibility.cpp)
target_include_directories(vcl_memory PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vcl_memory PUBLIC vcl)
