#!/bin/sh
# Data files that are not what they should be: each gives its run-time error or the one-line
# warning, and nothing outside the two files is touched.
set -u
build=$1 source=$2
runner=$build/kestora-headless
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
card="'s Enter 'Ann Enter Esc 'n Enter*3000"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
fresh() { rm -rf "$work/run" && mkdir -p "$work/run"; }
give_to_player() { [ -z "$as_player" ] || chown -R 65534:65534 "$work/run"; }
# Permissions do not bind root, so as root the permission cases run as the unprivileged "nobody".
as_player=""
if [ "$(id -u)" -eq 0 ]; then
  as_player="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chmod 755 "$work"
fi
play() {
  echo "$card" | timeout 120 $as_player "$runner" --keys - --dir "$work/run" >/dev/null 2>"$work/stderr"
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

# A symlink is read through, and the save replaces the link, never the file it points at.
fresh
mkdir -p "$work/elsewhere"
cp "$source/data/players.kst" "$work/elsewhere/stats"
ln -s ../elsewhere/stats "$work/run/players.kst"
give_to_player
play; status=$?
expect 0 "players.kst a symlink"
cmp -s "$work/elsewhere/stats" "$source/data/players.kst" || fail "symlink: its target was written"
[ -L "$work/run/players.kst" ] && fail "symlink: the link was not replaced by the saved file"

# A huge file of blanks reads as all zeros and is saved back as 50 lines.
fresh
truncate -s 1G "$work/run/players.kst"
give_to_player
play; status=$?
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
[ "$(grep -c 'Could not save' "$work/stderr")" -eq 2 ] || fail "read-only folder: want two warnings"
cmp -s "$work/run/players.kst" "$source/data/players.kst" || fail "read-only folder: file changed"
[ "$(ls "$work/run")" = players.kst ] || fail "read-only folder: $(ls "$work/run")"

[ "$failures" -eq 0 ] && echo "bad folders: every case handled"
exit "$failures"
