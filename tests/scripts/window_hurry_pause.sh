#!/bin/sh
# Hurry and pause under Xvfb, with the window probe (the game in its window, the time of day
# fixed, every call logged). The same keys are played twice up to the second point of the first
# game: once plainly, once with F11 held through the first point and the game paused in the
# middle of the second. The hurried point takes about an eighth of its waits, the plain one all
# of them; while paused the game makes no call and the window shows the same picture, its title
# says "Paused" and the pause adds to the point's time; and both runs make the same calls.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

# Waits of the first and second point, from the transcript: the waits between the 10th and 11th
# key reads, and between the 11th and 12th.
point_waits() {
  awk -v point="$2" '/"op":"ReadKeyCode"/ { reads++ } /"op":"Wait"/ && reads == 9 + point {
    sub(/.*"ms":/, ""); sub(/[^0-9].*/, ""); ms += $0 } END { print ms + 0 }' "$1"
}

# Wall milliseconds of the same stretch, from the probe's key times.
point_wall() {
  sed -n "$((11 + $2 - 1))p" "$1" | cut -d. -f1
}

# Plays the keys up to the second point's end in folder $1; $2 is "hurry" or "plain".
play() {
  fresh_folder "$1"
  (cd "$1" && exec "$build/kestora-window-probe" transcript keytimes 2>stderr) &
  game_pid=$!
  window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$1/stderr")"
  settle || fail "the title never waited for a key"
  for key in s Return A n n Return Escape n Return; do press "$key"; done
  if [ "$2" = hurry ]; then
    xdotool keydown --window "$window" F11
    press Return
    xdotool keyup --window "$window" F11
    xdotool key --window "$window" Return
    sleep 1
    xdotool key --window "$window" Pause
    sleep 0.3
    lines=$(wc -l <"$1/transcript")
    import -window "$window" "png24:$1/paused-1.png"
    xdotool getwindowname "$window" | grep -q Paused || fail "the title does not say Paused"
    sleep 1.5
    import -window "$window" "png24:$1/paused-2.png"
    [ "$(wc -l <"$1/transcript")" = "$lines" ] || fail "the paused game went on making calls"
    [ "$(pixel_difference "$1/paused-1.png" "$1/paused-2.png")" = 0 ] ||
      fail "the picture changed while the game was paused"
    xdotool key --window "$window" Pause
    settle || fail "the second point did not end"
  else
    press Return
    press Return
  fi
  xdotool getwindowname "$window" | grep -q Paused && fail "the title still says Paused"
  "$(close_tool)" "$window"
  wait_for_game
  [ "$game_rc" = 130 ] || fail "closing the window ended the run with $game_rc, not 130"
}

start_xvfb
play "$scratch/plain" plain
play "$scratch/hurried" hurry

cmp -s "$scratch/plain/transcript" "$scratch/hurried/transcript" ||
  fail "hurry or pause changed the game's calls"
waits=$(point_waits "$scratch/plain/transcript" 1)
[ "$waits" -ge 4000 ] || fail "the first point waits only $waits ms: too short to time"
plain=$(point_wall "$scratch/plain/keytimes" 1)
hurried=$(point_wall "$scratch/hurried/keytimes" 1)
# Plain: the waits' own length (a little more for drawing). Hurried: an eighth of it, with
# room for a loaded machine, and far below the plain run.
[ "$plain" -ge "$waits" ] && [ "$plain" -le $((waits * 12 / 10 + 300)) ] ||
  fail "the plain point of $waits ms of waits took $plain ms"
[ "$hurried" -ge $((waits / 8)) ] && [ "$hurried" -le $((waits * 15 / 80 + 300)) ] ||
  fail "the hurried point of $waits ms of waits took $hurried ms, not about $((waits / 8))"
waits2=$(point_waits "$scratch/plain/transcript" 2)
paused=$(point_wall "$scratch/hurried/keytimes" 2)
[ "$paused" -ge $((waits2 + 1500)) ] ||
  fail "the paused point of $waits2 ms of waits took only $paused ms: the pause did not hold it"
echo "hurry: $waits ms of waits took $plain ms plain, $hurried ms hurried; paused point $paused ms"
