#!/bin/sh
# F12 and Shift+F12 never write through a link: a dangling symlink named kestora-0001.png takes
# that name, so the pictures go to kestora-0002.png and kestora-0003.png, new files in the game's
# folder, and nothing appears where the link points.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

start_xvfb
folder="$scratch/window"
fresh_folder "$folder"
ln -s "$scratch/outside.png" "$folder/kestora-0001.png"
start_game "$folder"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
settle || fail "the title never waited for a key"
xdotool key --window "$window" F12
for _ in $(seq 100); do [ -e "$folder/kestora-0002.png" ] && break; sleep 0.1; done
xdotool key --window "$window" shift+F12
for _ in $(seq 100); do [ -e "$folder/kestora-0003.png" ] && break; sleep 0.1; done
"$(close_tool)" "$window"
wait_for_game
for n in 2 3; do
  [ -f "$folder/kestora-000$n.png" ] && [ ! -L "$folder/kestora-000$n.png" ] ||
    fail "kestora-000$n.png was not saved as a new file: $(ls -l "$folder")"
done
[ -L "$folder/kestora-0001.png" ] || fail "the link kestora-0001.png was replaced"
[ ! -e "$scratch/outside.png" ] || fail "a picture was written through the link"
echo "F12 and Shift+F12 pass a dangling link by and write new files"
