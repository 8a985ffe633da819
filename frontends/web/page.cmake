# The web page: the program compiled to WebAssembly with the page's back-end, written with the
# page's HTML and script into VF_WEB_OUTPUT (build/web), which any static file server can serve.
set(VF_WEB_OUTPUT "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page is written")
add_executable(vf_page shell/web_main.cpp frontends/web/page.cpp)
target_link_libraries(vf_page PRIVATE vf_core)
# ASYNCIFY lets the program's blocking key reads and its drawing's key tests give the browser its
# turn and resume where they were. Its saved stacks are small: the deepest is menu, show,
# generator, kbhit.
target_link_options(vf_page PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_REMOVE=operator.new*,std::__2::__throw_*"
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=_main,_vf_key_down,_vf_pointer,_vf_wheel,_vf_set_room,_vf_go_to_stop,_vf_cycle_frame,_vf_set_auto,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=lengthBytesUTF8,stringToUTF8,FS")
if(VF_WEB_THREADS)
  # The workers are made when the page loads, one a core: a thread asked for later would need
  # the page's thread to return to the browser before it could run, which a drawing waiting for
  # its columns never does. A thread asked for beyond them (the PNG writer's helpers while the
  # explorers' pool holds every worker) is refused, and the caller does the work itself.
  # The program starts as soon as its own module is ready, while the workers load theirs (each
  # costs the start some milliseconds: waiting for fifteen took 250-670 ms); until a worker has
  # loaded, a thread asked for is refused as above (page.js), and the explorers' threads start
  # at the first key wait after the last worker has loaded.
  set_target_properties(vf_page PROPERTIES OUTPUT_NAME vgafractals-mt SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY "${VF_WEB_OUTPUT}")
  target_link_options(vf_page PRIVATE -sENVIRONMENT=web,worker
                      "-sPTHREAD_POOL_SIZE=navigator.hardwareConcurrency"
                      -sPTHREAD_POOL_DELAY_LOAD=1
                      -sPTHREAD_POOL_SIZE_STRICT=2 -Wno-pthreads-mem-growth)
  return()
endif()
set_target_properties(vf_page PROPERTIES OUTPUT_NAME vgafractals SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${VF_WEB_OUTPUT}")
target_link_options(vf_page PRIVATE -sENVIRONMENT=web)
# The icons of the page's manifest, rendered by the program's own drawing under node.
add_executable(vf_web_icons shell/web_icons.cpp)
target_link_libraries(vf_web_icons PRIVATE vf_core)
target_link_options(vf_web_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1)
# (node itself: the emulator emscripten names passes it an option that newer nodes refuse).
find_program(VF_NODE NAMES nodejs node REQUIRED)
set(VF_PAGE_ICONS ${VF_WEB_OUTPUT}/icon-192.png ${VF_WEB_OUTPUT}/icon-512.png)
add_custom_command(OUTPUT ${VF_PAGE_ICONS}
  COMMAND ${VF_NODE} $<TARGET_FILE:vf_web_icons> ${VF_WEB_OUTPUT}
  DEPENDS vf_web_icons
  COMMENT "Rendering the page's icons"
  VERBATIM)
set(VF_PAGE_FILES ${VF_PAGE_ICONS})
# The page, its script, its manifest and its service worker (which keeps them for a visit
# without a network).
foreach(file index.html page.js manifest.webmanifest sw.js)
  add_custom_command(OUTPUT ${VF_WEB_OUTPUT}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/frontends/web/${file} ${VF_WEB_OUTPUT}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/frontends/web/${file})
  list(APPEND VF_PAGE_FILES ${VF_WEB_OUTPUT}/${file})
endforeach()
add_custom_target(vf_page_files ALL DEPENDS ${VF_PAGE_FILES})
