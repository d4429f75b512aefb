#!/bin/sh
# A run-time error in the window: with no players.kst in its folder the window, switched to
# square pixels at 640 x 350, must show the text-screen report pixel for pixel as
# kestora-headless draws it for the same folder, keep it until a key (or the window's close),
# then end with exit code 2, the error line on stderr.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

folder="$scratch/game"
mkdir "$folder"
echo "'s" >"$scratch/script"
rc=0
"$build/kestora-headless" --keys "$scratch/script" --dir "$folder" \
  --final-shot "$scratch/report.png" 2>"$scratch/headless-stderr" || rc=$?
[ "$rc" = 2 ] || fail "the headless run ended with $rc, not 2"
[ "$(ls "$folder")" = "" ] || fail "the headless run left files: $(ls "$folder")"

start_xvfb
for how in key close; do
  start_game "$folder"
  window=$(window_of "$game_pid") || fail "$how: no window appeared: $(cat "$scratch/stderr")"
  xdotool key --window "$window" alt+a
  resize_window "$window" 640 350
  settle || fail "$how: the game ended at the title"
  press s
  wait_for_picture "$window" "$scratch/report.png" "$scratch/window.png" ||
    fail "$how: the window does not show the headless report (pixels differ: $(pixel_difference "$scratch/report.png" "$scratch/window.png"))"
  kill -0 "$game_pid" 2>/dev/null || fail "$how: the window did not wait with the report"
  case $how in
    key) press Return ;;
    close) "$(close_tool)" "$window" ;;
  esac
  wait_for_game
  [ "$game_rc" = 2 ] || fail "$how: exit code $game_rc, not 2"
  grep -qxF "$(cat "$scratch/headless-stderr")" "$scratch/stderr" ||
    fail "$how: stderr lacks the error line: $(cat "$scratch/stderr")"
  rm -rf "$XDG_CONFIG_HOME"
done
echo "run-time error in the window: the report until a key or the close, exit 2"
