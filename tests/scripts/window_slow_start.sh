#!/bin/sh
# The window appears only once it is ready. With SDL_CreateRenderer made two seconds slower (a
# preloaded shim, as a slow OpenGL driver or a loaded machine makes it), a key and a size given
# to the window the moment it appears are kept: it stays 640 x 350 and shows the title in square
# pixels, pixel for pixel kestora-headless's shot. (SDL creates the window anew for an OpenGL
# renderer, and sets its size and place once more with its minimum size: done to a window on
# view, either undid what it had been given.)
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

headless_title_shot
shim="$scratch/slow_renderer.so"
cc -shared -fPIC -O1 -o "$shim" "$src/tests/scripts/lib/slow_renderer.c" -ldl ||
  fail "cannot build the slow renderer shim"

start_xvfb
fresh_folder "$scratch/window"
export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
LD_PRELOAD="$shim" start_game "$scratch/window"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
xdotool key --window "$window" alt+a
resize_window "$window" 640 350
wait_for_picture "$window" "$scratch/shots/000001.png" "$scratch/window.png" ||
  fail "the window does not show the title in square pixels at 640 x 350:" \
    "$(xdotool getwindowgeometry "$window" 2>&1 | tr '\n' ' ')"
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "closing the window ended the run with $game_rc, not 130"
