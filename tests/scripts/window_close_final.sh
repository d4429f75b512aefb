#!/bin/sh
# The window closed on the final champions table, where nothing more is asked and closing is the
# natural thing to do: both data files already hold the card (one bettor, one game, 8 players'
# games added, the bettor in the table) and nothing else is left in the folder.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

start_xvfb
close=$(close_tool)
folder="$scratch/final"
fresh_folder "$folder"
start_game "$folder"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
settle || fail "the title never waited for a key"
# One bettor, no bets; every later key is "n", which also declines a second game.
for key in s Return A n n Return Escape n; do press "$key"; done
keys=0
while ! grep -q '^Ann ' "$folder/hiscore.kst" 2>/dev/null; do
  keys=$((keys + 1))
  [ "$keys" -le 3000 ] || fail "the card does not reach its end"
  press n
  kill -0 "$game_pid" 2>/dev/null || fail "the card ended before its final table"
done
settle || fail "the game ended on its final table without a key"
"$close" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "exit code $game_rc, not 130"
games=$(awk '{sum += $4} END {print sum}' "$folder/players.kst")
[ "$games" = 8 ] || fail "players.kst counts $games games, not 8"
[ "$(wc -l <"$folder/hiscore.kst")" = 10 ] || fail "hiscore.kst is not 10 lines"
[ "$(ls "$folder")" = "$(printf 'hiscore.kst\nplayers.kst')" ] || fail "stray files: $(ls "$folder")"
echo "window closed on the final table: both files hold the card"
