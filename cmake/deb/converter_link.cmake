# Run by cpack on the staged files before it makes a package (CPACK_PRE_BUILD_SCRIPTS).
# In a Debian package the program folder's `ffmpeg` names the converter of the package's
# own dependency; `cmake --install` links the one found when the build was configured.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(link "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_MORVEX_PROGRAM_FOLDER}/ffmpeg")
file(REMOVE "${link}")
file(CREATE_LINK "${CPACK_MORVEX_CONVERTER}" "${link}" SYMBOLIC)
message(STATUS "Converter link: ${CPACK_MORVEX_PROGRAM_FOLDER}/ffmpeg -> ${CPACK_MORVEX_CONVERTER}")
