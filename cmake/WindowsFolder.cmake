# The Windows program folder: morvex.exe with the Qt DLLs and plugins, the mingw runtime
# DLLs, Qt's Japanese translation, setting.ini in the Windows code page and splash.jpg, all
# side by side, as the program finds everything beside itself. The build folder's bin/ is
# laid out the same way, so morvex.exe runs from there too; `cmake --install` and the zip
# (cpack) take the same files.

# Qt's own files, from the Qt the build found.
get_target_property(morvex_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT morvex_qt_core_dll)
  get_target_property(morvex_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(morvex_qt_bin "${morvex_qt_core_dll}" DIRECTORY)
get_filename_component(morvex_qt_prefix "${morvex_qt_bin}" DIRECTORY)
set(morvex_qt_dlls Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll)
# The windows platform for the desktop, offscreen for runs without a display, the JPEG
# reader for the splash picture and the style Windows users know.
set(morvex_qt_plugins
  platforms/qwindows.dll platforms/qoffscreen.dll imageformats/qjpeg.dll
  styles/qwindowsvistastyle.dll)

# The C++ runtime the compiler links against, which Qt's DLLs share.
set(morvex_runtime_dlls)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The compiler does not know ${dll}")
  endif()
  list(APPEND morvex_runtime_dlls "${path}")
endforeach()

# Qt's Japanese translation is the same file for every system: the host's will do.
find_file(MORVEX_QT_JAPANESE qtbase_ja.qm
          PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT MORVEX_QT_JAPANESE)
  message(FATAL_ERROR "qtbase_ja.qm not found: install qt6-translations-l10n")
endif()

# The presets are kept in UTF-8 and read on Windows in the system code page: converted
# once here, and only when every character comes back the same.
set(morvex_windows_presets "${CMAKE_BINARY_DIR}/windows/setting.ini")
add_custom_command(OUTPUT "${morvex_windows_presets}"
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/data/setting.ini
          -DOUTPUT=${morvex_windows_presets}
          -P "${PROJECT_SOURCE_DIR}/cmake/windows/presets_to_cp932.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/data/setting.ini"
          "${PROJECT_SOURCE_DIR}/cmake/windows/presets_to_cp932.cmake"
  COMMENT "setting.ini in code page 932")
add_custom_target(morvex_windows_presets ALL DEPENDS "${morvex_windows_presets}")

set(morvex_folder_files "${morvex_windows_presets}" "${MORVEX_QT_JAPANESE}"
                        ${morvex_runtime_dlls})
foreach(dll IN LISTS morvex_qt_dlls)
  list(APPEND morvex_folder_files "${morvex_qt_bin}/${dll}")
endforeach()

# The build folder's bin/.
add_custom_target(morvex_windows_folder ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${morvex_folder_files} "${MORVEX_BIN_DIR}"
  DEPENDS morvex_windows_presets
  COMMENT "The Windows program folder in ${MORVEX_BIN_DIR}")
foreach(plugin IN LISTS morvex_qt_plugins)
  get_filename_component(kind "${plugin}" DIRECTORY)
  add_custom_command(TARGET morvex_windows_folder POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${MORVEX_BIN_DIR}/${kind}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${morvex_qt_prefix}/plugins/${plugin}"
            "${MORVEX_BIN_DIR}/${kind}")
endforeach()
add_dependencies(morvex morvex_windows_folder)

# cmake --install and the zip.
install(FILES ${morvex_folder_files} DESTINATION .)
foreach(plugin IN LISTS morvex_qt_plugins)
  get_filename_component(kind "${plugin}" DIRECTORY)
  install(FILES "${morvex_qt_prefix}/plugins/${plugin}" DESTINATION "${kind}")
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME morvex)
set(CPACK_PACKAGE_FILE_NAME "morvex-${PROJECT_VERSION}-windows-x64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
