# The web backend: canvases in the page, drawn from the wasm heap; the loop's
# wait suspended on the page's events (Asyncify).
set(here ${CMAKE_CURRENT_LIST_DIR})
add_library(vcl_web OBJECT ${here}/WebPlatform.cpp ${here}/WebWindow.cpp)
target_include_directories(vcl_web PUBLIC ${here})
target_link_libraries(vcl_web PUBLIC vcl)
# Memory starts small and grows as the layer asks: the page costs what it uses.
# Only the functions on the way to the loop's wait are made able to suspend
# (suspending.txt): the rest runs as compiled, half the size.
target_link_options(vcl_web INTERFACE -sASYNCIFY -sASYNCIFY_ONLY=@${here}/suspending.txt
                    -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=1MB -sTOTAL_STACK=128KB
                    -sENVIRONMENT=web --pre-js ${here}/WebPage.js)
set_property(TARGET vcl_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${here}/WebPage.js ${here}/suspending.txt)
