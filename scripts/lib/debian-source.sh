# Building from Debian's own source packages, for the Windows build's
# dependencies and its Qt (scripts/windows, scripts/lib/windows-qt.sh).
# Sourced, not run.
#
#   logged LOG COMMAND...            runs COMMAND with its output in LOG,
#                                    shown only when it fails
#   debian_sources_config FOLDER     makes, in FOLDER, an apt configuration
#                                    that knows the source packages of the
#                                    release this machine runs; prints the
#                                    file to give apt-get -c
#   debian_source CONFIG NAME VERSION
#                                    unpacks NAME's source package into the
#                                    current folder; prints the folder made

logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "Failed: $* (the whole output is in $log)" >&2
    return 1
  fi
}

# The machine's own Debian entries, as deb-src, in lists of their own: the
# machine's apt state is left as it is.
debian_sources_config() {
  local apt=$1 f
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  rm -f "$apt/sources.list.d"/*
  : >"$apt/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q '^Types:.*\bdeb\b' "$f" && grep -qi 'debian' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
  fi
  cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
Debug::NoLocking "1";
APT::Sandbox::User "root";
EOF
  apt-get -c "$apt/apt.conf" update -qq >&2 || return 1
  echo "$apt/apt.conf"
}

# VERSION, the version of the machine's own binary packages, is taken when
# the archive serves it, else the newest of the release that it does serve;
# the one taken is added to ./sources as "NAME VERSION". The source's
# patches are applied.
debian_source() {
  local config=$1 name=$2 version=$3 candidate dsc
  local versions=("$version")
  mapfile -t -O 1 versions < <(apt-cache -c "$config" showsrc "$name" | sed -n 's/^Version: //p' | sort -r -V)
  for candidate in "${versions[@]}"; do
    rm -f "${name}"_*
    if apt-get -c "$config" source --download-only -qq "$name=$candidate" >/dev/null 2>&1; then
      dsc=$(ls "${name}"_*.dsc)
      dpkg-source --no-check -x "$dsc" "$name-src" >/dev/null
      echo "$name $candidate" >>sources
      echo "$PWD/$name-src"
      return 0
    fi
  done
  echo "No source package of $name could be fetched" >&2
  return 1
}
