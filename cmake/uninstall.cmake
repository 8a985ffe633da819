# The uninstall target: removes every file the last install of this build folder wrote (as
# listed in its install_manifest.txt), then the program's own folders when they are left empty.
# Run as a script it does the removal: cmake -DMANIFEST=... -DDIRS=A|B -P uninstall.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (no install was made "
                        "from this build folder)")
  endif()
  file(STRINGS "${MANIFEST}" files)
  foreach(f IN LISTS files)
    # The manifest holds the paths under the prefix; DESTDIR, as for the install, goes before.
    set(f "$ENV{DESTDIR}${f}")
    if(IS_SYMLINK "${f}" OR EXISTS "${f}")
      message(STATUS "Removing ${f}")
      file(REMOVE "${f}")
      if(IS_SYMLINK "${f}" OR EXISTS "${f}")
        message(FATAL_ERROR "Could not remove ${f}")
      endif()
    endif()
  endforeach()
  # DIRS: the folders of the program's own, separated by '|'.
  string(REPLACE "|" ";" dirs "${DIRS}")
  foreach(d IN LISTS dirs)
    set(d "$ENV{DESTDIR}${d}")
    if(IS_DIRECTORY "${d}")
      # rmdir removes only an empty folder: what anyone else put there stays.
      execute_process(COMMAND rmdir "${d}" ERROR_QUIET)
    endif()
  endforeach()
  return()
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          "-DDIRS=${CMAKE_INSTALL_FULL_DOCDIR}|${CMAKE_INSTALL_FULL_LIBDIR}/vgafractals"
          -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Removing the installed files"
  VERBATIM)
