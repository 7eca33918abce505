# The Windows package: both programs at the top of the folder, the DLLs
# the window loads beside them, Qt's plugins in the folders of their kinds,
# the sample databases in examples. CPack makes, in the build folder's
# package/ (scripts/windows runs it):
#   cpack -G ZIP     vaultix-<version>-windows-x64.zip, the portable zip
#   cpack -G NSIS    vaultix-<version>-windows-x64-setup.exe, the installer
#                    (dist/windows/installer.nsi) of the same files
#   cpack --config CPackCommandLineConfig.cmake
#                    vaultix-cli-<version>-windows-x64.zip, the command line
#                    alone (linked statically: it needs no DLL)
# The programs are installed stripped; Qt's DLLs come stripped already.

if(VAULTIX_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)

  # What the window loads of Qt: its libraries, and the plugins of the
  # Windows platform and its style. They are named here because CMake (3.25)
  # looks a DLL up by its name in lowercase, which Qt's DLLs have only on
  # Windows; the search below finds what they and the window need besides.
  install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets RUNTIME_DEPENDENCY_SET vaultix_window_dlls
          RUNTIME DESTINATION ${VAULTIX_INSTALL_PROGRAMS} COMPONENT window)
  foreach(plugin IN ITEMS Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
    get_target_property(kind ${plugin} QT_PLUGIN_TYPE)
    install(IMPORTED_RUNTIME_ARTIFACTS ${plugin} RUNTIME_DEPENDENCY_SET vaultix_window_dlls
            LIBRARY DESTINATION ${VAULTIX_INSTALL_PROGRAMS}/${kind} COMPONENT window)
  endforeach()

  # Where the DLLs that the window and its plugins load are found: Qt's, and
  # the C++ and threads runtime of the compiler Qt was built with (the tests
  # under Wine load them from there too).
  set(VAULTIX_WINDOWS_DLL_FOLDERS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
  # Windows' own DLLs, which stay out of the package: on Linux, Wine's.
  find_path(VAULTIX_WINDOWS_SYSTEM_DLLS kernel32.dll
    PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib64/wine/x86_64-windows
          /usr/lib/wine/x86_64-windows "$ENV{SystemRoot}/System32"
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
    DOC "The folder of Windows' own 64-bit DLLs")
  # The programs are read as Windows programs, with MinGW's objdump, on any
  # system that builds them.
  install(CODE "set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
                set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)" COMPONENT window)
  install(RUNTIME_DEPENDENCY_SET vaultix_window_dlls
    # API sets: names the loader maps to Windows' own DLLs, never files.
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-" "^qt6"
    DIRECTORIES ${VAULTIX_WINDOWS_DLL_FOLDERS} ${VAULTIX_WINDOWS_SYSTEM_DLLS}
    POST_EXCLUDE_REGEXES "^${VAULTIX_WINDOWS_SYSTEM_DLLS}/"
    RUNTIME DESTINATION ${VAULTIX_INSTALL_PROGRAMS} COMPONENT window)

  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples COMPONENT window)
endif()

set(CPACK_PACKAGE_NAME vaultix)
set(CPACK_PACKAGE_VENDOR "Stirpex Software")
set(CPACK_PACKAGE_FILE_NAME vaultix-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
# The installer is ours (its template includes installer.nsi); its icon is
# the programs'.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/dist/windows)
set(CPACK_VAULTIX_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/dist/windows/installer.nsi)
set(CPACK_NSIS_MUI_ICON ${VAULTIX_WINDOWS_ICON})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_kind.cmake)
include(CPack)

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CPackCommandLineConfig.cmake @ONLY CONTENT [[
# The command line alone: the zip of the cli component.
include("@PROJECT_BINARY_DIR@/CPackConfig.cmake")
set(CPACK_GENERATOR ZIP)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_FILE_NAME vaultix-cli-@PROJECT_VERSION@-windows-x64)
]])
