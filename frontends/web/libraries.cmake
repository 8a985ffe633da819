# The web page's build (make web, configured with emcmake): the browser has no system libraries,
# so zlib and libpng are compiled here from their Debian sources (scripts/web-sources.sh puts
# them in VF_WEB_SOURCES) and stand in for the system's PNG::PNG.
enable_language(C)
set(VF_WEB_SOURCES "${CMAKE_BINARY_DIR}/sources" CACHE PATH "Sources of zlib and libpng")
if(NOT EXISTS "${VF_WEB_SOURCES}/zlib/zlib.h" OR NOT EXISTS "${VF_WEB_SOURCES}/libpng/png.h")
  message(FATAL_ERROR "No zlib and libpng sources in ${VF_WEB_SOURCES}: "
                      "run scripts/web-sources.sh ${VF_WEB_SOURCES}")
endif()
# Exceptions end a headless run and report errors; the browser build must catch them too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The page's second build, for browsers that give it threads (a cross-origin isolated page): the
# explorers' pool and the PNG writer's helpers on web workers. Every object shares the memory.
option(VF_WEB_THREADS "Build the page with threads (vgafractals-mt.js)" OFF)
if(VF_WEB_THREADS)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()

set(zlib "${VF_WEB_SOURCES}/zlib")
add_library(vf_zlib STATIC
  ${zlib}/adler32.c ${zlib}/compress.c ${zlib}/crc32.c ${zlib}/deflate.c ${zlib}/infback.c
  ${zlib}/inffast.c ${zlib}/inflate.c ${zlib}/inftrees.c ${zlib}/trees.c ${zlib}/uncompr.c
  ${zlib}/zutil.c)
target_include_directories(vf_zlib SYSTEM PUBLIC ${zlib})
target_compile_options(vf_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS vf_zlib)

set(libpng "${VF_WEB_SOURCES}/libpng")
configure_file(${libpng}/scripts/pnglibconf.h.prebuilt
               ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
add_library(vf_png STATIC
  ${libpng}/png.c ${libpng}/pngerror.c ${libpng}/pngget.c ${libpng}/pngmem.c
  ${libpng}/pngpread.c ${libpng}/pngread.c ${libpng}/pngrio.c ${libpng}/pngrtran.c
  ${libpng}/pngrutil.c ${libpng}/pngset.c ${libpng}/pngtrans.c ${libpng}/pngwio.c
  ${libpng}/pngwrite.c ${libpng}/pngwtran.c ${libpng}/pngwutil.c)
target_include_directories(vf_png SYSTEM PUBLIC ${libpng} ${CMAKE_BINARY_DIR}/libpng)
target_compile_options(vf_png PRIVATE -w)
target_link_libraries(vf_png PUBLIC vf_zlib)
add_library(PNG::PNG ALIAS vf_png)

# SLEEF's portable C for the page's real functions. Where web-sources.sh could not fetch its
# source package, the page takes the C library's functions instead (dos/real_functions.cpp,
# VF_NO_SLEEF), whose last bits differ from the native program's: the show's pictures and the
# explorers' first views are the same, deep explorer views may differ.
add_library(vf_sleef INTERFACE)
if(EXISTS "${VF_WEB_SOURCES}/sleef.unavailable" OR NOT EXISTS "${VF_WEB_SOURCES}/sleef")
  message(WARNING "No SLEEF source in ${VF_WEB_SOURCES}: the page's real functions are the C "
                  "library's, and deep explorer views may differ from the native program's")
else()
  message(WARNING "The page's build does not compile SLEEF's source yet: the page's real "
                  "functions are the C library's, and deep explorer views may differ")
endif()
target_compile_definitions(vf_sleef INTERFACE VF_NO_SLEEF=1)
add_library(SLEEF::SLEEF ALIAS vf_sleef)
