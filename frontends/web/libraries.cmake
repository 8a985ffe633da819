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

# SLEEF's portable C for the page's real functions: the deterministic scalar functions
# (Sleef_cinz_*d1_u10purec), which give the native program's bits. Where web-sources.sh could not
# fetch its source package, the page takes the C library's functions instead
# (dos/real_functions.cpp, VF_NO_SLEEF), whose last bits differ from the native program's: the
# show's pictures and the explorers' first views are the same, deep explorer views may differ.
set(sleef "${VF_WEB_SOURCES}/sleef")
if(EXISTS "${VF_WEB_SOURCES}/sleef.unavailable" OR NOT EXISTS "${sleef}/src/libm/sleefsimddp.c")
  message(WARNING "No SLEEF source in ${VF_WEB_SOURCES}: the page's real functions are the C "
                  "library's, and deep explorer views may differ from the native program's")
  add_library(vf_sleef INTERFACE)
  target_compile_definitions(vf_sleef INTERFACE VF_NO_SLEEF=1)
else()
  # SLEEF's generator of function names and declarations (mkrename), compiled to WebAssembly and
  # run under the toolchain's emulator (node) now: sleef.h and the renaming header for the
  # portable C scalar functions with the deterministic prefix, as SLEEF's own build writes them.
  # Each file is written only when its text changes, so that configuring again rebuilds nothing.
  set(gen "${CMAKE_BINARY_DIR}/sleef")
  file(MAKE_DIRECTORY "${gen}/include" "${gen}/new")
  if(NOT EXISTS "${gen}/mkrename.js" OR "${sleef}/src/libm/mkrename.c" IS_NEWER_THAN
                                         "${gen}/mkrename.js")
    execute_process(COMMAND "${CMAKE_C_COMPILER}" -O1 -w -I "${sleef}/src/libm"
                            "${sleef}/src/libm/mkrename.c" -o "${gen}/mkrename.js"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "SLEEF's mkrename.c did not compile")
    endif()
  endif()
  # The emulator's first word is node; the flags the toolchain adds are for older versions of it.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 node)
  function(vf_mkrename out)
    execute_process(COMMAND "${node}" "${gen}/mkrename.js" ${ARGN}
                    OUTPUT_FILE "${gen}/new/${out}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "SLEEF's mkrename ${ARGN} failed")
    endif()
  endfunction()
  vf_mkrename(renamepurec_scalar.h cinz_ 1 1 purec)
  vf_mkrename(sleef_purec.h cinz_ 1 1 double float int32_t int32_t __STDC__ purec)
  file(STRINGS "${sleef}/CMakeLists.txt" version REGEX "^set\\(SLEEF_VERSION [0-9.]+\\)")
  string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" version "${version}")
  # SLEEF's configured headers, with its own names for the variables they take.
  function(vf_sleef_configure major minor patch)
    set(PROJECT_NAME SLEEF)
    set(SLEEF_VERSION_MAJOR ${major})
    set(SLEEF_VERSION_MINOR ${minor})
    set(SLEEF_VERSION_PATCH ${patch})
    set(SLEEF_STATIC_LIBS ON)
    configure_file("${sleef}/sleef-config.h.in" "${gen}/new/sleef-config.h" @ONLY)
    configure_file("${sleef}/src/libm/sleeflibm_header.h.org.in" "${gen}/new/sleef_header.h")
  endfunction()
  vf_sleef_configure(${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
  file(READ "${gen}/new/sleef_header.h" header)
  file(READ "${gen}/new/sleef_purec.h" section)
  file(READ "${sleef}/src/libm/sleeflibm_footer.h.org" footer)
  file(WRITE "${gen}/new/sleef.h" "${header}${section}${footer}")
  foreach(h sleef.h sleef-config.h renamepurec_scalar.h)
    file(COPY_FILE "${gen}/new/${h}" "${gen}/include/${h}" ONLY_IF_DIFFERENT)
  endforeach()

  # The same definitions and strict floating-point flags as SLEEF's build of these functions.
  # Its source is compiled twice, as SLEEF's build does: the deterministic object holds the
  # functions whose fast form may differ between instruction sets (sin, cos, sincos, tan, exp);
  # the other holds those with one form only (sinh, cosh, expm1), under both names.
  add_library(vf_sleef STATIC "${sleef}/src/libm/rempitab.c")
  add_library(vf_sleef_deterministic OBJECT "${sleef}/src/libm/sleefsimddp.c")
  add_library(vf_sleef_common OBJECT "${sleef}/src/libm/sleefsimddp.c")
  target_compile_definitions(vf_sleef_deterministic PRIVATE DETERMINISTIC=1)
  foreach(t vf_sleef vf_sleef_deterministic vf_sleef_common)
    target_compile_definitions(${t} PRIVATE DORENAME=1 ENABLE_PUREC_SCALAR=1 ENABLE_BUILTIN_MATH=1
                                            SLEEF_STATIC_LIBS=1)
    target_compile_options(${t} PRIVATE -std=gnu99 -ffp-contract=off -fno-math-errno
                                        -fno-trapping-math -w)
    target_include_directories(${t} PRIVATE "${sleef}/src/common" "${sleef}/src/arch"
                                            "${sleef}/src/libm" "${gen}/include")
  endforeach()
  target_sources(vf_sleef PRIVATE $<TARGET_OBJECTS:vf_sleef_deterministic>
                                  $<TARGET_OBJECTS:vf_sleef_common>)
  target_include_directories(vf_sleef SYSTEM INTERFACE "${gen}/include")
  message(STATUS "SLEEF ${version}'s portable C functions for the page's real functions")
  # The real functions' digests under node, to compare with the native program's
  # (tests/web/page_test.sh).
  if(NOT VF_WEB_THREADS)
    add_executable(vf_real_digest "${CMAKE_SOURCE_DIR}/tests/real_digest.cpp")
    target_link_libraries(vf_real_digest PRIVATE vf_core)
    target_link_options(vf_real_digest PRIVATE -sENVIRONMENT=node)
    set_target_properties(vf_real_digest PROPERTIES OUTPUT_NAME real_digest SUFFIX ".js")
  endif()
endif()
add_library(SLEEF::SLEEF ALIAS vf_sleef)
