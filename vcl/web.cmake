# The browser: one backend, linked into the page's program, and the page's
# accessibility bridge: the controls mirrored by DOM elements.
skelmira_link_one_backend()
add_library(vcl_aria OBJECT aria/AriaBridge.cpp)
target_link_libraries(vcl_aria PUBLIC vcl)
set(VCL_BACKEND ${linked_backend} vcl_aria PARENT_SCOPE)
