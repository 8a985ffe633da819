#!/usr/bin/env bash
# Builds GoogleTest from Debian's sources (/usr/src/googletest) with a CMake toolchain file and
# installs it into PREFIX, for builds whose C++ library or processor differ from the system's
# GoogleTest: clang with libc++, the cross compiler.
#   scripts/googletest.sh TOOLCHAIN PREFIX
set -euo pipefail
toolchain=$(realpath "$1")
prefix=$(realpath -m "$2")
rm -rf "$prefix/build"
cmake -S /usr/src/googletest -B "$prefix/build" --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF >/dev/null
cmake --build "$prefix/build" -j "${JOBS:-$(nproc)}" >/dev/null
cmake --install "$prefix/build" >/dev/null
