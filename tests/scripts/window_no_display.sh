#!/bin/sh
# Without a display the window binary ends at once with exit code 1 and one line on stderr that
# says why, whether no display is named or the one named does not answer. SDL would quietly fall
# back to an invisible window; the game must not wait for keys nobody can press.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

for display in "" ":12345"; do
  folder="$scratch/run$display"
  fresh_folder "$folder"
  rc=0
  (cd "$folder" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" \
    "$build/kestora" 2>"$scratch/stderr" </dev/null) || rc=$?
  [ "$rc" = 1 ] || fail "DISPLAY='$display': exit code $rc, not 1"
  [ "$(wc -l <"$scratch/stderr")" = 1 ] ||
    fail "DISPLAY='$display': stderr is not one line: $(cat "$scratch/stderr")"
  grep -q "cannot open the game window" "$scratch/stderr" ||
    fail "DISPLAY='$display': unexpected message: $(cat "$scratch/stderr")"
  cmp -s "$src/data/players.kst" "$folder/players.kst" || fail "players.kst was changed"
  [ "$(ls "$folder")" = players.kst ] || fail "stray files: $(ls "$folder")"
done
echo "no display: exit 1 with: $(cat "$scratch/stderr")"
