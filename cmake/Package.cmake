# cpack: a Debian package of what `cmake --install` lays out, under /usr.
#
#   cmake --preset release && cmake --build --preset release -j2 && cpack --preset deb
#
# makes build-release/morvex_<version>_<architecture>.deb. dpkg-shlibdeps names the
# libraries the program links (Qt, the C++ runtime); the rest of what it needs at run time
# is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch video converter driving ffmpeg")
# One paragraph, its lines kept short as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "morvex converts video files in batches with ffmpeg. Files are listed by a file"
  "dialog, drag and drop or command-line arguments; a video codec, a size and"
  "bitrate, an audio codec and a container are picked from presets, and ffmpeg runs"
  "once per file under a progress bar. At the end it can quit, or shut the computer"
  "down, suspend or hibernate it. Started with file arguments it converts them"
  "unattended. Its interface is in Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(MORVEX_PACKAGE_MAINTAINER
    "morvex maintainers <maintainers@users.noreply.c-seed-f6db8e51.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The converter, the IPA Gothic fonts the Japanese interface is drawn with, and Qt's own
# Japanese translation for the standard dialogs. The platform
# plugin that shows the windows (xcb) and the JPEG reader of the splash picture come with
# libqt6gui6, which dpkg-shlibdeps already names.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, fonts-ipafont-gothic, qt6-translations-l10n")

# The converter beside the packaged program is the one of the package's ffmpeg dependency,
# not whichever ffmpeg the build machine found first on its PATH. The program folder is
# relinked on the staged files, just before the package is made.
if(IS_ABSOLUTE "${MORVEX_INSTALL_PROGRAM_DIR}")
  set(CPACK_MORVEX_PROGRAM_FOLDER "${MORVEX_INSTALL_PROGRAM_DIR}")
else()
  set(CPACK_MORVEX_PROGRAM_FOLDER "${CPACK_PACKAGING_INSTALL_PREFIX}/${MORVEX_INSTALL_PROGRAM_DIR}")
endif()
set(CPACK_MORVEX_CONVERTER /usr/bin/ffmpeg)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb/converter_link.cmake")

# Settings that a user allowed to write the program folder (root) left there go with a
# purge of the package.
set(MORVEX_PROGRAM_FOLDER "${CPACK_MORVEX_PROGRAM_FOLDER}")
configure_file("${PROJECT_SOURCE_DIR}/cmake/deb/postrm.in" "${PROJECT_BINARY_DIR}/deb/postrm"
               @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_BINARY_DIR}/deb/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
