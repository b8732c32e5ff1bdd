# cmake --install: the program folder, the command, the desktop entry and the icons.
#
# The program finds its presets, its splash picture, its settings file and the converter
# beside its own executable, so they are installed together in a folder of their own. The
# command in the binary folder is a symbolic link to the program in that folder: the
# program takes its folder from its resolved path (/proc/self/exe), not from the link.
# The settings file is written there too, so in a system-wide prefix only a user who may
# write that folder keeps settings; a prefix such as ~/.local keeps them for its user.
include(GNUInstallDirs)

if(WIN32)
  set(MORVEX_INSTALL_PROGRAM_DIR ".")
else()
  set(MORVEX_INSTALL_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/morvex")
endif()

install(TARGETS morvex RUNTIME DESTINATION "${MORVEX_INSTALL_PROGRAM_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/data/splash.jpg" DESTINATION "${MORVEX_INSTALL_PROGRAM_DIR}")
if(WIN32)
  include(cmake/WindowsFolder.cmake)
else()
  install(FILES "${PROJECT_SOURCE_DIR}/data/setting.ini" DESTINATION "${MORVEX_INSTALL_PROGRAM_DIR}")
endif()

if(UNIX AND NOT APPLE)
  # Links are made at install time, below DESTDIR when one is given. `target` is written
  # into the link as it stands.
  function(morvex_install_symlink target link_dir link_name)
    install(CODE "
      if(IS_ABSOLUTE \"${link_dir}\")
        set(dir \"\$ENV{DESTDIR}${link_dir}\")
      else()
        set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link_dir}\")
      endif()
      file(MAKE_DIRECTORY \"\${dir}\")
      message(STATUS \"Installing: \${dir}/${link_name} -> ${target}\")
      file(CREATE_LINK \"${target}\" \"\${dir}/${link_name}\" SYMBOLIC)
    ")
  endfunction()

  # The converter is the system's own, as found when the build was configured (a Debian
  # package links its dependency's instead: cmake/Package.cmake).
  if(MORVEX_SYSTEM_FFMPEG)
    morvex_install_symlink("${MORVEX_SYSTEM_FFMPEG}" "${MORVEX_INSTALL_PROGRAM_DIR}" ffmpeg)
  else()
    message(WARNING "No ffmpeg found: the installed morvex has no converter beside it")
  endif()

  # A relative link, so that the installed tree can be moved or staged with DESTDIR.
  if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${MORVEX_INSTALL_PROGRAM_DIR}")
    set(program "${CMAKE_INSTALL_FULL_LIBDIR}/morvex/morvex")
  else()
    file(RELATIVE_PATH program "/prefix/${CMAKE_INSTALL_BINDIR}"
         "/prefix/${MORVEX_INSTALL_PROGRAM_DIR}/morvex")
  endif()
  morvex_install_symlink("${program}" "${CMAKE_INSTALL_BINDIR}" morvex)

  install(FILES "${PROJECT_SOURCE_DIR}/data/morvex.desktop"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/icons/hicolor"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
endif()

# The splash picture and the icons above are checked in. They are rendered from the
# program's own mark by a tool built only on request:
#   cmake --build BUILD --target artwork
add_executable(morvex_artwork EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/tools/render_artwork.cpp")
target_link_libraries(morvex_artwork PRIVATE app_qt)
morvex_defaults(morvex_artwork)
add_custom_target(artwork
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:morvex_artwork> "${PROJECT_SOURCE_DIR}/data"
  DEPENDS morvex_artwork
  VERBATIM)
