# Qt for Windows, cross-built from Debian's own source of the Qt this
# machine has (qt6-base), for the window's Windows build. Sourced by
# scripts/windows.
#
#   qt_prefix_of CACHE COMPILER      the folder under CACHE that Qt is kept
#                                    in: one for each Qt version, compiler
#                                    (MinGW's g++) and recipe
#   build_qt QT_PREFIX WORK TOOLCHAIN JOBS APT_CONFIG
#                                    builds Qt in WORK with the CMake
#                                    TOOLCHAIN file and JOBS compilers at
#                                    once, its source fetched with apt-get -c
#                                    APT_CONFIG, and installs it into
#                                    QT_PREFIX
#   qt_version                       the version of this machine's Qt
#   qt_host_cmake_dir                where this machine's Qt keeps the CMake
#                                    files of its moc, rcc and uic
#
# Only what the program uses is built: Core, Gui, Widgets, Test, the
# Windows, offscreen and minimal platform plugins and the Windows styles,
# installed stripped, with a zlib of its own (none of the machine's, which
# would want zlib1.dll beside it). Two settings this source needs: Debian's
# repacked tarball leaves out the tablet header the Windows plugin includes
# (so no tablet events), and the Windows plugin of this version does not
# build without OpenGL (it builds as dynamic OpenGL, which needs nothing at
# run time).

source "$(dirname "${BASH_SOURCE[0]}")/debian-source.sh"

# Raised whenever the way Qt is built changes, so that an old build is not
# taken for a new one.
qt_recipe=2

qt_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev; }

qt_host_cmake_dir() {
  dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/Qt6HostInfoConfig.cmake$')")"
}

qt_prefix_of() {
  local cache=$1 compiler=$2
  local key="qt recipe $qt_recipe; qt6-base $(qt_version); compiler $("$compiler" -dumpfullversion)"
  echo "$cache/qt-$(echo "$key" | sha256sum | cut -c1-16)"
}

build_qt() {
  local qt_prefix=$1 qt_work=$2 toolchain=$3 jobs=$4 apt_config=$5
  local version source
  version=$(qt_version)
  rm -rf "$qt_prefix" "$qt_work"
  mkdir -p "$qt_work"
  (
    cd "$qt_work"
    apt-get -c "$apt_config" source --download-only -qq "qt6-base=$version" >/dev/null
    tar -xf qt6-base_*.orig.tar.xz
  )
  source=$(find "$qt_work" -maxdepth 1 -type d -name 'qtbase*' | head -n1)
  [ -n "$source" ] || { echo "The Qt source did not unpack" >&2; return 1; }

  logged "$qt_work/qt-configure.log" cmake -G Ninja -S "$source" -B "$qt_work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(qt_host_cmake_dir)" \
    -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF -DFEATURE_system_zlib=OFF
  logged "$qt_work/qt-build.log" cmake --build "$qt_work/build" --parallel "$jobs"
  logged "$qt_work/qt-install.log" cmake --install "$qt_work/build" --strip
  echo "qt6-base $version" >"$qt_prefix/versions"
  rm -rf "$qt_work"
}
