# The browser: one backend, linked into the page's program.
list(LENGTH SKELMIRA_FAMILY_BACKENDS count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the page links one backend; the list has ${SKELMIRA_FAMILY_BACKENDS}")
endif()
include(${SKELMIRA_FAMILY_BACKENDS}/backend.cmake)
# The page's accessibility bridge: the controls mirrored by DOM elements.
add_library(vcl_aria OBJECT aria/AriaBridge.cpp)
target_link_libraries(vcl_aria PUBLIC vcl)
set(VCL_BACKEND vcl_${SKELMIRA_FAMILY_BACKENDS} vcl_aria PARENT_SCOPE)
