# The Debian package (make package): the same files as the install rules, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vgafractals)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the vgafractals developers")
set(VF_MAINTAINER "the vgafractals developers <developers@vgafractals.org>"
    CACHE STRING "The package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${VF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fractal and mathematical-art viewer in 16 colours")
# The extended description; CPack puts the summary before it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A viewer in the style of the DOS era, played with the keyboard and the mouse:
a never-ending show of nine random art generators (hopalong orbits, strange
attractors, iterated function systems, chains of turned copies), two
escape-time explorers with a zoom box (the Mandelbrot set and a hyperbolic
cosine map), and a screen capture to 16-colour PCX files. A fixed clock and a key script replay a run
bit for bit, headless if wished, into a PNG screenshot.")
# A viewer rather than a game (whose binary Debian keeps in /usr/games); its manual page is in
# section 6 all the same, with the other amusements.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the binaries link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
include(CPack)
