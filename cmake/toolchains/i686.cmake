# 32-bit x86 Linux with Debian's cross compiler, for checking the pictures with 32-bit code. The
# project's configuration adds SSE2 arithmetic (-msse2 -mfpmath=sse) for this processor. The
# programs run on the host's kernel, started by the cross compiler's own dynamic loader with its C
# and C++ libraries, and libpng and zlib from Debian's i386 packages (multiarch, in
# /usr/lib/i386-linux-gnu). The system's /lib/ld-linux.so.2 belongs to the i386 C library, whose
# version may differ from the cross one: mixed, the first pthread_create never returns.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path
    /usr/i686-linux-gnu/lib:/usr/lib/i386-linux-gnu)
