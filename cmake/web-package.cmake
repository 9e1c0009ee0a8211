# The page's folder as a ZIP, for any static web host: index.html, the
# program's script and WebAssembly, its style, starter, service worker,
# manifest and icons.
set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME web)
