# Windows: the program and its files in a folder of their own.
set(SKELMIRA_PROGRAM_DIR .)
set(SKELMIRA_PLATFORM_FOLDERS data)
# Hardened as far as MinGW-w64's GCC goes: a strong stack protector and
# fortified C library calls (both from libssp, linked in statically), with
# the ASLR, high-entropy ASLR and DEP the linker marks by default. It has no
# Control Flow Guard (-mguard=cf is clang's) and no CET marking for PE.
add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-fstack-protector-strong)
