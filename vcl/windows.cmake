# Windows: one backend, linked into the program.
skelmira_link_one_backend()
set(VCL_BACKEND ${linked_backend} PARENT_SCOPE)
