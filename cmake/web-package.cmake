# The page's files as a ZIP, once there is a page.
set(CPACK_GENERATOR ZIP)
