#!/bin/sh
# Remembered settings under Xvfb. The display mode, window size, mute and volume chosen at the
# first start are in the settings file after the window closes, and the next start opens with
# them: square pixels in the size left, so the window shows the headless title pixel for pixel
# once its notice has faded, and Alt+H lays the list of keys over it; fullscreen chosen then is
# kept with the windowed size, and a start in fullscreen stays so. The file is read whole: each
# line not used (a bad value, an unknown name) gives one line on stderr saying why, and its
# setting's default, which the file then holds; the good lines, after a long comment too, still
# count. A run prints nothing else on stderr, with or without a sound card. F12 saves the picture
# as shown, in the display mode's shape, without the notices; Shift+F12 the raw frame.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

settings="$XDG_CONFIG_HOME/kestora/settings.conf"
headless_title_shot

# The value of setting $1 in the settings file.
setting() {
  sed -n "s/^$1 = //p" "$settings"
}

# Starts the game in a fresh folder and finds its window.
start() {
  fresh_folder "$scratch/game"
  start_game "$scratch/game"
  window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
}

close() {
  "$(close_tool)" "$window"
  wait_for_game
  [ "$game_rc" = 130 ] || fail "closing the window ended the run with $game_rc, not 130"
}

start_xvfb
start
xdotool key --window "$window" alt+a alt+minus alt+minus alt+m
resize_window "$window" 640 350
settle || fail "the title never waited for a key"
close
[ ! -s "$scratch/stderr" ] || fail "the run printed on stderr: $(cat "$scratch/stderr")"
for expected in "display-mode square-pixels" "window-width 640" "window-height 350" "mute yes" \
  "volume 8" "fullscreen no"; do
  set -- $expected
  [ "$(setting "$1")" = "$2" ] || fail "the settings file holds $1 = $(setting "$1"), not $2"
done

start
resize_settles "$window" 640 350 || fail "the second start did not open at 640 x 350"
wait_for_picture "$window" "$scratch/shots/000001.png" "$scratch/window.png" ||
  fail "the second start does not show the title in square pixels"
xdotool key --window "$window" alt+h
sleep 0.3
import -window "$window" "png24:$scratch/help.png"
[ "$(pixel_difference "$scratch/shots/000001.png" "$scratch/help.png")" -gt 10000 ] ||
  fail "Alt+H does not show the window keys over the picture"
# Xvfb has no window manager to carry out fullscreen, so only the game's own state is seen: the
# settings it writes.
xdotool key --window "$window" alt+Return
sleep 0.3
close
[ ! -s "$scratch/stderr" ] || fail "the second run printed on stderr: $(cat "$scratch/stderr")"
[ "$(setting fullscreen)" = yes ] && [ "$(setting window-width)" = 640 ] ||
  fail "after Alt+Enter the file holds fullscreen = $(setting fullscreen), window-width = $(setting window-width)"

printf '# %5000s\nvolume = 3\nwindow-width = wide\ncolour = green\n' '' >"$settings"
start
settle || fail "the title never waited for a key"
# Screenshots in the default 4:3 mode: F12 what the window shows, Shift+F12 the raw frame.
xdotool key --window "$window" F12 shift+F12
for _ in $(seq 100); do [ -e "$scratch/game/kestora-0002.png" ] && break; sleep 0.1; done
# The notice of the saved file fades; the picture under it is what F12 saved.
wait_for_picture "$window" "$scratch/game/kestora-0001.png" "$scratch/window.png" ||
  fail "F12 did not save the 4:3 picture the window shows"
[ "$(pixel_difference "$scratch/shots/000001.png" "$scratch/game/kestora-0002.png")" = 0 ] ||
  fail "Shift+F12 did not save the raw 640 x 350 frame"
close
[ "$(wc -l <"$scratch/stderr")" = 2 ] &&
  grep -q 'settings.conf line 3 gives window-width the value "wide", which it does not take (a whole number from 0 to 16384)' "$scratch/stderr" &&
  grep -q 'settings.conf line 4 names no setting of this game: "colour"' "$scratch/stderr" ||
  fail "the settings file's two lines not used gave not one line each on stderr: $(cat "$scratch/stderr")"
[ "$(setting window-width)" != wide ] && [ "$(setting volume)" = 3 ] ||
  fail "the malformed line was kept or the good one lost"

printf 'fullscreen = yes\n' >"$settings"
start
settle || fail "the title never waited for a key"
close
[ "$(setting fullscreen)" = yes ] || fail "a start in fullscreen did not stay fullscreen"
echo "settings: remembered across starts; each line not used reported with its reason and replaced"
