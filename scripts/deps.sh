# Shared by scripts/run, scripts/test and scripts/windows: installs the
# Debian packages a build needs (only those missing) and builds with only
# warnings and errors shown. Sourced, not run.

VAULTIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VAULTIX_BUILD="$VAULTIX_ROOT/build"

# What the Linux build and its tests need.
vaultix_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev
  libzip-dev zipcmp zipmerge ziptool zlib1g-dev libdeflate-dev
  libpcre2-dev libsimpleini-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip python3 locales
  fonts-crosextra-carlito fonts-liberation xvfb xauth openbox x11-utils
)

# vaultix_install_missing [PACKAGE...]: installs those of the packages
# (the Linux build's when none are named) that are not installed yet.
vaultix_install_missing() {
  local wanted=("$@") missing=() p
  [ ${#wanted[@]} -gt 0 ] || wanted=("${vaultix_packages[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || return 1
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

# vaultix_build_quietly BUILD [JOBS]: builds the configured folder BUILD
# with JOBS compilers at once (as many as there are cores when not given).
# Progress lines are noise; warnings and errors come through. The
# pipeline's status is the build's (the callers run with pipefail).
vaultix_build_quietly() {
  local build=$1 jobs=${2:-$(nproc 2>/dev/null || echo 2)}
  cmake --build "$build" --parallel "$jobs" 2>&1 \
    | { grep -v -E '^\[ *[0-9]+%\] (Building|Linking|Built|Automatic|Generating)|^Consolidate compiler|^gmake|Scanning dependencies' || true; }
}

# Configures build/ the first time, then builds it.
vaultix_build() {
  if [ ! -f "$VAULTIX_BUILD/CMakeCache.txt" ]; then
    cmake -S "$VAULTIX_ROOT" -B "$VAULTIX_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  vaultix_build_quietly "$VAULTIX_BUILD"
}
