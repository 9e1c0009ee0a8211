# Linux: a Wayland client where it can be and an X11 client where it must.
# Wayland's protocol code, and Weston's module interface, are C.
enable_language(C)
# The program in bin, its modules in a private folder of the library folder.
set(SKELMIRA_PROGRAM_DIR bin)
# The desktop integration, and the tools that make it.
set(SKELMIRA_PLATFORM_FOLDERS tools data)
