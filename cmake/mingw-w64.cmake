# Builds for 64-bit Windows with MinGW-w64 (the POSIX-threads flavour, so
# that std::thread and std::filesystem are whole) and runs what it built
# under Wine. scripts/windows passes VAULTIX_WINDOWS_DEPS, the folder its
# dependency builds were installed into, VAULTIX_WINDOWS_QT, Qt's (for the
# window), and VAULTIX_WINE_PREFIX, the Wine prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VAULTIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VAULTIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VAULTIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VAULTIX_MINGW}-windres)
set(CMAKE_AR ${VAULTIX_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${VAULTIX_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# One program file that needs no DLL beside it: the C++ runtime and the
# threads library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries, headers and packages come from the dependency folder and the
# compiler's own, never from the machine's Linux ones; programs from the
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VAULTIX_MINGW})
# zlib is Debian's libz-mingw-w64-dev, in the compiler's folder: its static
# library, as its import library would want zlib1.dll beside the program.
set(ZLIB_USE_STATIC_LIBS ON)
if(VAULTIX_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VAULTIX_WINDOWS_DEPS})
  # Header-only libraries found by their include alone.
  set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${VAULTIX_WINDOWS_DEPS}/include)
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${VAULTIX_WINDOWS_DEPS}/include)
  set(ENV{PKG_CONFIG_LIBDIR} ${VAULTIX_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
# Qt for Windows (scripts/windows builds it); its moc, rcc and uic are the
# machine's own, found through QT_HOST_PATH.
if(VAULTIX_WINDOWS_QT)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${VAULTIX_WINDOWS_QT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests (and the discovery of their names) run through Wine's 64-bit
# loader, quietly, in the build's own prefix.
find_program(VAULTIX_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(VAULTIX_WINE64)
  set(vaultix_wine_environment WINEDEBUG=-all)
  if(VAULTIX_WINE_PREFIX)
    list(APPEND vaultix_wine_environment WINEPREFIX=${VAULTIX_WINE_PREFIX})
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${vaultix_wine_environment} ${VAULTIX_WINE64})
endif()
# try_compile projects see the same folders.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VAULTIX_WINDOWS_DEPS VAULTIX_WINDOWS_QT VAULTIX_WINE_PREFIX)
