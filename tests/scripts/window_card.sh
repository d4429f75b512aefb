#!/bin/sh
# A whole two-bettor card played in the window under Xvfb with xdotool, in a fresh folder (one
# game, hurried). The screens that do not depend on the random source must equal, pixel for
# pixel in square-pixel mode at 640 x 350,
# kestora-headless's shots of the same moment for the same keys:
# the title, the sign-up screens, the continue question (no bets, so only the last bettor's name
# is above it) and the champions table at the end (both bettors still at $100). The run must end
# with exit code 0 and both files written whole, the players' games up by 8.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

# Reference: the same sign-up, then "n" for every later key: the headless card ends after one
# game, at the continue question.
fresh_folder "$scratch/headless"
printf '%s\n' "'s Down Enter 'Ann Enter 'Bob Enter" "Esc 'n Esc 'n 'n*3000" >"$scratch/script"
rc=0
"$build/kestora-headless" --keys "$scratch/script" --dir "$scratch/headless" \
  --transcript "$scratch/transcript" --shots "$scratch/shots" || rc=$?
[ "$rc" = 0 ] || fail "headless reference card ended with $rc"
reads_before() {  # key reads in the transcript before its first line matching $1
  line=$(grep -n "$1" "$scratch/transcript" | head -n 1 | cut -d: -f1)
  head -n "$line" "$scratch/transcript" | grep -c '"op":"ReadKeyCode"'
}
shot() { printf '%s/%06d.png' "$scratch/shots" "$1"; }
continue_shot=$(shot $(($(reads_before 'Do you wish to continue') + 1)))
champions_shot=$(shot "$(grep -c '"op":"ReadKeyCode"' "$scratch/transcript")")

start_xvfb
fresh_folder "$scratch/window"
start_game "$scratch/window"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
xdotool key --window "$window" alt+a
resize_window "$window" 640 350

same_as() {  # the window shows exactly the picture $1 now
  import -window "$window" "png24:$scratch/window.png" 2>/dev/null &&
    [ "$(pixel_difference "$1" "$scratch/window.png")" = 0 ]
}
# The window comes to show exactly the picture $1 within two seconds: on a loaded machine the X
# server may draw the game's last frame a moment after the game has gone to wait for a key.
comes_to_show() {
  for _ in $(seq 20); do
    same_as "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Sign-up, compared at every key read.
read_number=1
for key in s Down Return A n n Return B o b Return; do
  settle || fail "the game ended during the sign-up"
  comes_to_show "$(shot $read_number)" || fail "sign-up read $read_number differs from the headless shot"
  press "$key"
  case $key in Down) read_number=$((read_number + 2)) ;; *) read_number=$((read_number + 1)) ;; esac
done

# The game: no bets (Esc, then "n" to "another bet?" for each bettor); every later key is "n",
# which also declines a second game at the continue question. F11 is held throughout: rallies
# have no limit, and one of many minutes would otherwise outlast the test's time.
settle || fail "the game ended before the betting"
xdotool keydown --window "$window" F11
for key in Escape n Escape n; do press "$key"; done
continues=0
keys=0
while settle; do
  keys=$((keys + 1))
  [ "$keys" -le 3000 ] || fail "the card does not end"
  same_as "$continue_shot" && continues=$((continues + 1))
  [ "$continues" = 1 ] && same_as "$champions_shot" && champions_seen=yes
  press n
done
wait_for_game
[ "$game_rc" = 0 ] || fail "the card ended with $game_rc: $(grep -v ALSA "$scratch/stderr")"
[ "$continues" = 1 ] || fail "the continue question was seen $continues times, not once"
[ "${champions_seen:-}" = yes ] || fail "the final champions table differs from the headless one"

# Both files whole: 50 lines of four numbers, games up by 8 in all; ten champions lines.
players="$scratch/window/players.kst"
[ "$(grep -c "$(printf '^-\\{0,1\\}[0-9]* -\\{0,1\\}[0-9]* -\\{0,1\\}[0-9]* -\\{0,1\\}[0-9]*\r$')" "$players")" = 50 ] ||
  fail "players.kst is not 50 lines of four numbers: $(od -c "$players" | head)"
games=$(awk '{sum += $4} END {print sum}' "$players")
[ "$games" = 8 ] || fail "players.kst counts $games games, not 8"
wins=$(awk '{w += $1; p += $2; s += $3} END {print w, p, s}' "$players")
[ "$wins" = "1 1 1" ] || fail "wins, places and shows add up to $wins, not 1 1 1"
[ "$(wc -l <"$scratch/window/hiscore.kst")" = 10 ] || fail "hiscore.kst is not 10 lines"
head -n 2 "$scratch/window/hiscore.kst" | tr -d '\r' | awk '{print $1, $2}' | tr '\n' ' ' |
  grep -qx "Ann 10000 Bob 10000 " || fail "hiscore.kst: $(head -n 2 "$scratch/window/hiscore.kst")"
echo "window card: $keys keys after the betting, exit 0, files whole"
