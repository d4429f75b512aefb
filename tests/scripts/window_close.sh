#!/bin/sh
# Ending the window run from outside: the close button, SIGINT and SIGTERM each end the run at
# once with exit code 130 and no data file written (the champions file stays as the sign-up
# created it, empty; the players file stays as it was); the card's journal stays for the next
# start.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

start_xvfb
close=$(close_tool)
for how in close INT TERM; do
  folder="$scratch/$how"
  fresh_folder "$folder"
  start_game "$folder"
  window=$(window_of "$game_pid") || fail "$how: no window appeared"
  xdotool key --window "$window" s  # past the title, into the sign-up
  for _ in $(seq 100); do
    [ -e "$folder/hiscore.kst" ] && break
    sleep 0.05
  done
  [ -e "$folder/hiscore.kst" ] || fail "$how: the sign-up did not start"
  case $how in
    close) "$close" "$window" ;;
    *) kill -"$how" "$game_pid" ;;
  esac
  wait_for_game
  [ "$game_rc" = 130 ] || fail "$how: exit code $game_rc, not 130"
  cmp -s "$src/data/players.kst" "$folder/players.kst" || fail "$how: players.kst was rewritten"
  [ ! -s "$folder/hiscore.kst" ] || fail "$how: hiscore.kst was written"
  [ -s "$folder/kestora.journal" ] || fail "$how: the card's journal is gone"
  [ "$(ls "$folder" | wc -l)" = 3 ] || fail "$how: stray files: $(ls "$folder")"
done
echo "window close, SIGINT, SIGTERM: exit 130, files untouched, the card journaled"
