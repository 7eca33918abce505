#!/usr/bin/env bash
# The jobs of vaultix-cli as whole processes (start-up, reading, writing and
# the final sync included) against the plain tools that do the same work,
# side by side in one run with the page cache warm, on the largest database:
#
#   check                      against  cat of the same files
#   check --advanced --all     against  cat of the same files
#   cp -r + reorganise         against  cp -r + cp of the record files + sync
#   backup                     against  zip -r -6
#   restore --yes              against  unzip -o + cp -r + sync
#   verify                     against  unzip -t of the same archive
#
# and, when the window's benchmark is built, opening the largest database in
# the window against the core's walk alone.
#
# Prints the median time of each over the rounds, the ratios, the two
# archives' sizes and the peak memory of check --advanced --all.
#
#   bench/whole_process.sh [BUILD_FOLDER] [ROUNDS]     (defaults: build, 5)
#
# Set VERBOSE=1 to see every round's times.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
cli="$build/src/cli/vaultix-cli"
maker="$build/bench/make_largest_database"
for program in "$cli" "$maker"; do
    [[ -x $program ]] || { echo "missing $program: build the project with its benchmarks first" >&2; exit 2; }
done
for tool in zip unzip; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vaultix-whole.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Building the largest database twice (with a few damaged records for the check, sound for the rest)..."
"$maker" "$work/damaged" --damaged >/dev/null
"$maker" "$work/sound" >/dev/null
damaged="$work/damaged/Largest.stm"
sound="$work/sound/Largest.stm"
printf 'Database of %s MB\n' "$(du -sm --apparent-size "$sound" | cut -f1)"

declare -A times

# Runs one command as a whole process and adds its wall time to the row
# `name`. Whatever is still waiting to be written is synced first, outside
# the timing, so that no run pays for the one before it. Exit codes above
# `allowed` stop the benchmark.
timed()
{
    local name=$1 allowed=$2
    shift 2
    sync
    local start=$EPOCHREALTIME status=0
    "$@" >/dev/null 2>"$work/stderr" || status=$?
    local end=$EPOCHREALTIME
    if ((status > allowed)); then
        echo "$name failed with exit code $status:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
    times[$name]+="$(awk -v a="${start/,/.}" -v b="${end/,/.}" 'BEGIN { printf "%.4f", b - a }') "
}

median()
{
    tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

read_all() { cat "$1"/* >/dev/null; }

reorganise_fresh_copy()
{
    cp -r "$sound" "$work/reorganised/Largest.stm"
    "$cli" reorganise "$work/reorganised/Largest.stm"
}

copy_fresh_copy()
{
    cp -r "$sound" "$work/copied/Largest.stm"
    mkdir "$work/copied/records"
    cp "$work/copied/Largest.stm"/Type* "$work/copied/records/"
    sync
}

zip_folder() { (cd "$(dirname "$sound")" && zip -r -6 -q "$work/theirs.zip" Largest.stm); }

unzip_and_copy()
{
    unzip -q -o "$1" -d "$work/unzipped"
    cp -r "$work/unzipped/." "$work/unzipped-copy"
    sync
}

# Warm the page cache, and the target of the restores.
read_all "$damaged"
read_all "$sound"
mkdir -p "$work/target" "$work/ours"
cp -r "$sound" "$work/target/Largest.stm"

for ((round = 1; round <= rounds; ++round)); do
    echo "Round $round of $rounds"
    timed cat 0 read_all "$damaged"
    timed check 4 "$cli" check "$damaged"
    timed cat-advanced 0 read_all "$damaged"
    timed check-advanced 4 "$cli" check --advanced --all "$damaged"

    rm -rf "$work/reorganised" "$work/copied"
    mkdir "$work/reorganised" "$work/copied"
    timed reorganise 0 reorganise_fresh_copy
    timed cp-sync 0 copy_fresh_copy

    rm -rf "$work/ours"/* "$work/theirs.zip"
    timed backup 0 "$cli" backup "$sound" --to "$work/ours"
    timed zip 0 zip_folder

    # The builder's database draws a warning, which marks its backups as not
    # for restoring: the copy restored is named as a sound one's would be.
    made=$(ls "$work/ours"/*.zip)
    archive="$work/$(basename "$made" | sed -E 's/x([0-9]{4}\)\.zip)$/-\1/')"
    cp "$made" "$archive"
    rm -rf "$work/unzipped" "$work/unzipped-copy"
    mkdir "$work/unzipped-copy"
    timed restore 0 "$cli" restore --yes "$work/target/Largest.stm" "$archive"
    timed unzip-cp-sync 0 unzip_and_copy "$archive"
    # The restore kept the database as it was beside the archive: gone
    # again, so that every round restores alike.
    find "$work" -maxdepth 1 -name 'Largest.stm(*' ! -path "$archive" -delete
    find "$work" -maxdepth 1 -name 'vtx$safety-*' -delete

    # The builder's warning makes the verify's exit code 1.
    timed verify 1 "$cli" verify "$made"
    timed unzip-t 0 unzip -tq "$made"
done

if [[ ${VERBOSE:-} ]]; then
    for name in "${!times[@]}"; do printf '%-16s %s\n' "$name" "${times[$name]}"; done | sort
fi

echo
printf '%-44s %9s %9s %7s %7s\n' "job (median of $rounds rounds)" "ours, s" "base, s" ratio goal
row()
{
    local ours theirs
    ours=$(median "$2")
    theirs=$(median "$3")
    awk -v l="$1" -v a="$ours" -v b="$theirs" -v g="$4" \
        'BEGIN { printf "%-44s %9.3f %9.3f %7.2f %7s\n", l, a, b, a / b, g }'
}
row "check vs cat" check cat "1.5"
row "check --advanced --all vs cat" check-advanced cat-advanced "2.0"
row "cp -r + reorganise vs cp -r + cp + sync" reorganise cp-sync "1.5"
row "backup vs zip -r -6" backup zip "0.5"
row "restore --yes vs unzip -o + cp + sync" restore unzip-cp-sync "0.5"
row "verify vs unzip -t" verify unzip-t "1.0"

# The window's opening is timed inside one process, against the core's walk
# alone in the same run (bench/window_open_bench.cpp): the ratio of the
# medians of as many repetitions as there are rounds.
window="$build/bench/bench_window_open"
if [[ -x $window ]]; then
    ratio=$(QT_QPA_PLATFORM=offscreen "$window" --benchmark_repetitions="$rounds" 2>/dev/null |
        awk '$1 == "WindowOpenAdvancedAllRecords/real_time" && $2 ~ /x$/ { sub(/x$/, "", $2); print $2 }')
    printf '%-44s %9s %9s %7s %7s\n' "window open vs the core's walk" "-" "-" "${ratio:-?}" "1.25"
fi

ours_size=$(stat -c %s "$made")
zip_size=$(stat -c %s "$work/theirs.zip")
echo
awk -v a="$ours_size" -v b="$zip_size" \
    'BEGIN { printf "Archive: %d bytes, zip'"'"'s %d bytes (%.4f of zip'"'"'s)\n", a, b, a / b }'

if [[ -x /usr/bin/time ]]; then
    peak=$(/usr/bin/time -f %M "$cli" check --advanced --all "$damaged" 2>&1 >/dev/null | tail -1 || true)
    echo "Peak memory of check --advanced --all: $((peak / 1024)) MB"
    peak=$(/usr/bin/time -f %M "$cli" verify "$made" 2>&1 >/dev/null | tail -1 || true)
    theirs=$(/usr/bin/time -f %M unzip -tq "$made" 2>&1 >/dev/null | tail -1 || true)
    echo "Peak memory of verify: $((peak / 1024)) MB (unzip -t: $((theirs / 1024)) MB)"
fi
