# A whole round of vaultix-cli on a sample database, run by two builds side
# by side, each in its own copy: check (every list saved), reorganise,
# restore of the previous version, reorganise again, backup, then a restore
# from that archive over a damaged file. After each step both copies must
# hold the same files byte for byte; the archives must hold the same
# members, named alike, with the same bytes; the restore must bring back
# what was backed up.
#
#   cli_round WORK SAMPLE RUN_A RUN_B
#
# RUN_A and RUN_B run the command line of one build: RUN vaultix-cli-args…,
# with paths given as this machine's (a wrapper turns them into the
# program's own, e.g. Z:\… under Wine). Prints what differs, if anything.

cli_round() {
  local work=$1 sample=$2 run_a=$3 run_b=$4 side status=0
  local db
  db=$(basename "$sample")
  rm -rf "$work"
  for side in a b; do
    mkdir -p "$work/$side/lists" "$work/$side/backups"
    cp -r "$sample" "$work/$side/$db"
  done
  # The files of a folder with their digests, by relative path.
  snapshot() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
  same() {
    if ! diff <(snapshot "$work/a/$2") <(snapshot "$work/b/$2") >"$work/diff" 2>&1; then
      echo "Differs after $1:" >&2
      cat "$work/diff" >&2
      status=1
    fi
  }
  each() {
    local ok=$1
    shift
    for side in a b; do
      local run=$run_a
      [ "$side" = b ] && run=$run_b
      local code=0
      "$run" "${@//@/$work/$side}" >"$work/$side/out" 2>&1 || code=$?
      if ((code > ok)); then
        echo "$side: vaultix-cli $* ended with $code:" >&2
        cat "$work/$side/out" >&2
        status=1
      fi
    done
  }
  each 1 check --advanced --all --save-lists @/lists "@/$db"
  same "the check's lists" lists
  each 0 reorganise "@/$db"
  same "reorganise" "$db"
  each 0 previous "@/$db" --restore
  same "restoring the previous version" "$db"
  each 0 reorganise "@/$db"
  same "reorganising again" "$db"
  snapshot "$work/a/$db" >"$work/backed-up"
  each 1 backup "@/$db" --to @/backups
  # The archive is named after the minute it was written in: both take the
  # first one's name, which the restore judges them by.
  local archive name first=
  for side in a b; do
    archive=$(find "$work/$side/backups" -name '*.zip' | head -n1)
    [ -n "$first" ] || first=$(basename "$archive")
    [ "$(basename "$archive")" = "$first" ] || mv "$archive" "$work/$side/backups/$first"
    archive="$work/$side/backups/$first"
    mkdir -p "$work/$side/members"
    zipinfo -1 "$archive" | sort >"$work/$side/members/names"
    while IFS= read -r name; do
      unzip -p "$archive" "${name//\\/\\\\}" >"$work/$side/members/$(echo "$name" | tr '\\/' '__')"
    done <"$work/$side/members/names"
    # Damage a data file: the restore must put it back.
    printf 'damaged' >"$work/$side/$db/$(ls "$work/$side/$db" | grep -i '\.dat$' | head -n1)"
  done
  same "backup (the archive's members)" members
  each 0 restore --yes "@/$db" "@/backups/$first"
  same "restore" "$db"
  if ! diff "$work/backed-up" <(snapshot "$work/a/$db") >/dev/null; then
    echo "The restore did not bring back the files that were backed up" >&2
    status=1
  fi
  return $status
}
