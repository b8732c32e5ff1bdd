# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads), and runs what it
# builds under Wine: ctest starts each test program through the emulator below. The
# compilers and search paths are those Qt for Windows is built with.
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-qt.cmake")

# The runtime (libgcc, libstdc++, winpthread) goes into each program, so a test program runs
# from its build folder without DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(MORVEX_WINE NAMES wine wine64)
if(MORVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVEX_WINE})
endif()
