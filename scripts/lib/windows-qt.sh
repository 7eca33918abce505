# Qt for Windows, cross-built from Debian's own source of the Qt this
# machine has (qt6-base), for the window's Windows build. Sourced by
# scripts/windows after its helpers (say, logged, apt_private) are defined;
# build_qt QT_PREFIX WORK builds and installs it once into QT_PREFIX.
#
# Only what the program uses is built: Core, Gui, Widgets, Test, the
# Windows, offscreen and minimal platform plugins and the Windows styles.
# Two settings this source needs: Debian's repacked tarball leaves out the
# tablet header the Windows plugin includes (so no tablet events), and the
# Windows plugin of this version does not build without OpenGL (it builds
# as dynamic OpenGL, which needs nothing at run time).

qt_host_cmake_dir() {
  dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/Qt6HostInfoConfig.cmake$')")"
}

build_qt() {
  local qt_prefix=$1 qt_work=$2 version=$3
  say "Building Qt $version for Windows into $qt_prefix (once; about an hour on two cores)"
  rm -rf "$qt_prefix" "$qt_work"
  mkdir -p "$qt_work"
  apt_private
  (
    cd "$qt_work"
    apt-get "${apt_options[@]}" source --download-only -qq "qt6-base=$version" >/dev/null
    local tarball
    tarball=$(ls qt6-base_*.orig.tar.xz)
    tar -xf "$tarball"
  )
  local source
  source=$(find "$qt_work" -maxdepth 1 -type d -name 'qtbase*' | head -n1)
  [ -n "$source" ] || { echo "The Qt source did not unpack" >&2; return 1; }

  logged "$qt_work/qt-configure.log" cmake -G Ninja -S "$source" -B "$qt_work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$(qt_host_cmake_dir)" \
    -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_tabletevent=OFF
  logged "$qt_work/qt-build.log" cmake --build "$qt_work/build" --parallel "$jobs"
  logged "$qt_work/qt-install.log" cmake --install "$qt_work/build"
  echo "qt6-base $version" >"$qt_prefix/versions"
  rm -rf "$qt_work"
}

# The folder Qt is kept in: one for each Qt version, compiler and recipe.
qt_recipe=1
qt_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev; }
qt_prefix_of() {
  local key="qt recipe $qt_recipe; qt6-base $(qt_version); compiler $($mingw-g++-posix -dumpfullversion)"
  echo "$cache/qt-$(echo "$key" | sha256sum | cut -c1-16)"
}
