# Builds programs for 64-bit Windows against the Qt for Windows that scripts/build-qt-windows
# made: its compilers and shared runtime, with that Qt's folder (MORVEX_QT_WINDOWS_PREFIX)
# searched as part of the target system and Debian's own Qt tools (moc, rcc, uic) run on
# this machine. Qt's own qt.toolchain.cmake would do the same, but it names the toolchain
# file by the place it had when Qt was built, which a cache outlives.
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-qt.cmake")

if(MORVEX_QT_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${MORVEX_QT_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${MORVEX_QT_WINDOWS_PREFIX}")
endif()
set(QT_HOST_PATH /usr CACHE PATH "Where the host's Qt tools live")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The host Qt's CMake files")

# ctest starts the test programs through Wine.
find_program(MORVEX_WINE NAMES wine wine64)
if(MORVEX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVEX_WINE})
endif()
