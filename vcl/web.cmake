# The browser: one backend, linked into the page's program.
list(LENGTH SKELMIRA_FAMILY_BACKENDS count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "the page links one backend; the list has ${SKELMIRA_FAMILY_BACKENDS}")
endif()
include(${SKELMIRA_FAMILY_BACKENDS}/backend.cmake)
set(VCL_BACKEND vcl_${SKELMIRA_FAMILY_BACKENDS} PARENT_SCOPE)
