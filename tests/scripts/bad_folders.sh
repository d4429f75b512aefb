#!/bin/sh
# Data files that are not what they should be: each gives its run-time error or the one-line
# warning, a file the player may not read or write is left as it was (contents, mode and link),
# a symlink is saved through, and nothing outside the two files is touched.
set -u
build=$1 source=$2
runner=$build/kestora-headless
. "$source/tests/scripts/lib/common.sh"
work=$scratch
card="'s Enter 'Ann Enter Esc 'n Enter*3000"              # no champions table at start-up
card_after_table="'s Enter Enter 'Ann Enter Esc 'n Enter*3000"  # one key for the table
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
fresh() { rm -rf "$work/run" "$work/elsewhere" && mkdir -p "$work/run" "$work/elsewhere"; }
champion_line() { printf '%s%23s%s\r\n' "$1" '' "$2"; }
games() { awk '{ sum += $4 } END { print sum + 0 }' "$1"; }
mode() { stat -c %a "$1"; }
give_to_player() {
  [ -z "$as_player" ] || chown -R -h 65534:65534 "$work/run" "$work/elsewhere" 2>/dev/null
}
# Permissions do not bind root, so as root the permission cases run as the unprivileged "nobody".
as_player=""
if [ "$(id -u)" -eq 0 ]; then
  as_player="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chmod 755 "$work"
fi
play() {  # play [KEYS]; $limit: seconds the run may take (120)
  echo "${1:-$card}" | timeout "${limit:-120}" $as_player "$runner" --keys - --dir "$work/run" >/dev/null \
    2>"$work/stderr"
}
expect() {  # expect CODE CASE: the exit code and, for an error, its one line on stderr
  code=$1
  shift
  [ "$status" -eq "$code" ] || fail "$*: exit $status, want $code ($(cat "$work/stderr"))"
  if [ "$code" -ne 0 ]; then
    grep -q "^Runtime error $code: cannot open players.kst: " "$work/stderr" ||
      fail "$*: no run-time error line"
  fi
}

fresh
mkdir "$work/run/players.kst"
give_to_player
play; status=$?
expect 5 "players.kst a directory"

fresh
mkfifo "$work/run/players.kst"
give_to_player
play; status=$?
expect 5 "players.kst a FIFO"

# A symlink is followed: the file it points to is saved in its own folder and the link stays.
for file in players.kst hiscore.kst; do
  fresh
  cp "$source/data/players.kst" "$work/run/players.kst"
  champion_line Old 100 > "$work/run/hiscore.kst"
  mv "$work/run/$file" "$work/elsewhere/stats"
  ln -s ../elsewhere/stats "$work/run/$file"
  give_to_player
  play "$card_after_table"; status=$?
  expect 0 "$file a symlink"
  [ -L "$work/run/$file" ] || fail "$file symlink: the link was replaced by a file"
  [ "$(ls "$work/elsewhere")" = stats ] || fail "$file symlink: left $(ls "$work/elsewhere")"
  if [ $file = players.kst ]; then
    [ "$(games "$work/elsewhere/stats")" -eq 8 ] || fail "players.kst symlink: target not saved"
  else
    grep -q '^Ann ' "$work/elsewhere/stats" || fail "hiscore.kst symlink: target not saved"
  fi
done

# A save keeps the file's permission bits; a file the player may not write is left as it was,
# with one warning; one the player may not read is left as it was too (hiscore.kst) or is
# run-time error 5 (players.kst, below).
for case in "players.kst 640 saved" "hiscore.kst 600 saved" "players.kst 444 kept" \
  "hiscore.kst 444 kept" "hiscore.kst 000 kept"; do
  set -- $case
  fresh
  cp "$source/data/players.kst" "$work/run/players.kst"
  champion_line Old 100 > "$work/run/hiscore.kst"
  cp "$work/run/$1" "$work/before"
  chmod "$2" "$work/run/$1"
  give_to_player
  keys=$card_after_table
  [ "$2" = 000 ] && keys=$card
  play "$keys"; status=$?
  expect 0 "$1 mode $2"
  [ "$(mode "$work/run/$1")" -eq "$2" ] || fail "$1 mode $2: now $(mode "$work/run/$1")"
  if [ "$3" = saved ]; then
    cmp -s "$work/run/$1" "$work/before" && fail "$1 mode $2: not saved"
  else
    chmod u+r "$work/run/$1"
    cmp -s "$work/run/$1" "$work/before" || fail "$1 mode $2: changed"
    [ "$(grep -c "$1" "$work/stderr")" -eq 1 ] || fail "$1 mode $2: want one line: $(cat "$work/stderr")"
  fi
  [ "$(ls "$work/run")" = "$(printf 'hiscore.kst\nplayers.kst')" ] || fail "$1 mode $2: $(ls "$work/run")"
done

# A hiscore.kst that is a FIFO or a symlink loop is left as it is, and the card plays and saves
# players.kst.
for kind in fifo loop; do
  fresh
  cp "$source/data/players.kst" "$work/run/players.kst"
  if [ $kind = fifo ]; then mkfifo "$work/run/hiscore.kst"; else ln -s hiscore.kst "$work/run/hiscore.kst"; fi
  give_to_player
  play; status=$?
  expect 0 "hiscore.kst a $kind"
  if [ $kind = fifo ]; then
    [ -p "$work/run/hiscore.kst" ] || fail "hiscore.kst fifo: replaced"
  else
    [ "$(readlink "$work/run/hiscore.kst")" = hiscore.kst ] || fail "hiscore.kst loop: replaced"
  fi
  grep -q '^Could not read hiscore.kst: .*; it is left as it is' "$work/stderr" ||
    fail "hiscore.kst $kind: no warning: $(cat "$work/stderr")"
  [ "$(games "$work/run/players.kst")" -eq 8 ] || fail "hiscore.kst $kind: players.kst not saved"
done

fresh
ln -s players.kst "$work/run/players.kst"
give_to_player
play; status=$?
expect 5 "players.kst a symlink loop"

# A huge file of zero bytes reads as all zeros and is saved back as 50 lines, by a card too large
# to journal. It is read twice (the load, the fresh read under the save's lock): minutes in the
# sanitizer build.
fresh
truncate -s 1G "$work/run/players.kst"
give_to_player
limit=480 play; status=$?
expect 0 "players.kst of 1 GB"
[ "$(wc -l < "$work/run/players.kst")" -eq 50 ] || fail "1 GB: not saved as 50 lines"

fresh
cp "$source/data/players.kst" "$work/run/players.kst"
chmod 000 "$work/run/players.kst"
give_to_player
play; status=$?
expect 5 "players.kst unreadable"

fresh
cp "$source/data/players.kst" "$work/run/players.kst"
chmod a-w "$work/run"
give_to_player
play; status=$?
expect 0 "read-only folder"
# The files are saved together: the first that cannot be saved stops the save.
[ "$(grep -c 'Could not save' "$work/stderr")" -eq 1 ] || fail "read-only folder: want one warning"
cmp -s "$work/run/players.kst" "$source/data/players.kst" || fail "read-only folder: file changed"
[ "$(ls "$work/run")" = players.kst ] || fail "read-only folder: $(ls "$work/run")"

[ "$failures" -eq 0 ] && echo "bad folders: every case handled"
exit "$failures"
