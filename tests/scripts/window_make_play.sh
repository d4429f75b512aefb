#!/bin/sh
# `make play`: closing the game's window (exit code 130) is a normal end, so make exits 0 and
# prints nothing; the first run gives the play folder, whatever its name, a fresh players file. The game is this
# build's window binary, the set-up and release build are taken as done (make -o).
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

start_xvfb
close=$(close_tool)
# The folder's name is one a shell would split, expand or take for an option. make runs in a
# checkout of its own (links to this one), so the folder, named relative to it, lands in scratch.
checkout=$scratch/checkout
mkdir "$checkout"
for file in Makefile data scripts; do ln -s "$src/$file" "$checkout/$file"; done
name="-it's a \$HOME \`date\` \"folder\""
folder=$checkout/$name
(exec env --default-signal=INT make -C "$checkout" --no-print-directory -o deps-build -o build-release \
  play PLAY_DIR="$name" KESTORA="$build/kestora" >"$scratch/make.log" 2>&1) &
game_pid=$!
window=""
for _ in $(seq 1200); do
  window=$(xdotool search --onlyvisible --name '^Kes-Tora' 2>/dev/null | head -n 1) || true
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "make play ended before a window appeared: $(cat "$scratch/make.log")"
  sleep 0.05
done
[ -n "$window" ] || fail "no window appeared"
cmp -s "$src/data/players.kst" "$folder/players.kst" || fail "the play folder got no fresh players file"
"$close" "$window"
wait_for_game
[ "$game_rc" = 0 ] || fail "make play exited $game_rc after the window was closed: $(cat "$scratch/make.log")"
[ ! -s "$scratch/make.log" ] || fail "make play printed: $(cat "$scratch/make.log")"
[ "$(LC_ALL=C ls -A "$checkout" | tr '\n' '/')" = "$name/Makefile/data/scripts/" ] ||
  fail "make play left in its folder: $(ls -A "$checkout")"
echo "make play: in a folder named $name; closing the window ends it with exit 0, silently"
