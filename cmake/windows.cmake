# Windows: the program and its files in a folder of their own.
set(SKELMIRA_PROGRAM_DIR .)
set(SKELMIRA_PLATFORM_FOLDERS data)
