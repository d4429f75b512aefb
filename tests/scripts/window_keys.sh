#!/bin/sh
# The window under Xvfb: keys sent with xdotool reach the game as the DOS keyboard's codes. The
# window, switched to square pixels at 640 x 350, must show pixel for pixel what kestora-headless
# shows for the same keys at every key read: the title, the instructions question and pages, and
# the sign-up screens, whose names are typed with letters, Shift, Backspace and the extended keys
# that the name screen turns into letters. The window's own keys (F12 screenshot, Alt+Enter
# fullscreen and back, Alt+A display mode, hurry, pause and resume, mute, volume, the keys shown,
# speech on and off, say again) must not reach the game. Then closing the window ends the run
# with 130 and leaves the folder as the headless run leaves it when its keys run out.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

# One key per line: the xdotool key name, the headless script token, the codes it delivers.
cat >"$scratch/keys" <<'KEYS'
S 'S 1
y 'y 1
Return Enter 1
space Space 1
Down Down 2
Return Enter 1
Up Up 2
Left Left 2
Right Right 2
Down Down 2
Home Home 2
End End 2
Prior PgUp 2
Next PgDn 2
Insert Ins 2
Delete Del 2
a 'a 1
Return Enter 1
F7 F7 2
F8 F8 2
F9 F9 2
F10 F10 2
Z 'Z 1
y 'y 1
space Space 1
q 'q 1
BackSpace Backspace 1
Tab Tab 1
Escape Esc 1
F1 F1 2
7 '7 1
question '? 1
x 'x 1
KEYS

awk '{print $2}' "$scratch/keys" >"$scratch/script"
fresh_folder "$scratch/headless"
rc=0
"$build/kestora-headless" --keys "$scratch/script" --dir "$scratch/headless" \
  --shots "$scratch/shots" --final-shot "$scratch/final.png" || rc=$?
[ "$rc" = 120 ] || fail "headless run ended with $rc, not 120 (keys used up)"

start_xvfb
fresh_folder "$scratch/window"
start_game "$scratch/window"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
xdotool key --window "$window" alt+a
resize_window "$window" 640 350

# At the title: a screenshot and fullscreen toggled twice, neither of which the game may see (a key
# here would skip or answer the instructions offer and change every later screen).
wait_for_picture "$window" "$scratch/shots/000001.png" "$scratch/window.png" ||
  fail "the title differs from the headless one"
xdotool key --window "$window" F12
# Xvfb has no window manager to make the window fullscreen; what is checked is that the two
# toggles leave the window at its size and send the game no key.
xdotool key --window "$window" alt+Return alt+Return
resize_settles "$window" 640 350 || fail "the fullscreen toggles did not leave 640 x 350"
[ "$(pixel_difference "$scratch/shots/000001.png" "$scratch/window/kestora-0001.png")" = 0 ] ||
  fail "F12 did not save the title as kestora-0001.png"
rm "$scratch/window/kestora-0001.png"
xdotool key --window "$window" F11 Pause Pause alt+p alt+p alt+m alt+m alt+minus alt+equal \
  alt+plus alt+h alt+s alt+s alt+r shift+F12
for _ in $(seq 100); do [ -e "$scratch/window/kestora-0001.png" ] && break; sleep 0.1; done
[ "$(pixel_difference "$scratch/shots/000001.png" "$scratch/window/kestora-0001.png")" = 0 ] ||
  fail "Shift+F12 did not save the title as kestora-0001.png"
rm "$scratch/window/kestora-0001.png"

read_number=1
while read -r key token codes; do
  expected=$(printf '%s/%06d.png' "$scratch/shots" "$read_number")
  wait_for_picture "$window" "$expected" "$scratch/window.png" ||
    fail "before key $read_number ($token) the window differs from $expected in" \
      "$(pixel_difference "$expected" "$scratch/window.png") pixels"
  xdotool key --window "$window" "$key"
  read_number=$((read_number + codes))
done <"$scratch/keys"
wait_for_picture "$window" "$scratch/final.png" "$scratch/window.png" ||
  fail "after the last key the window differs from the headless final shot"

"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "closing the window ended the run with $game_rc, not 130"
# Both runs were cut off, so both journaled their card; the journals differ in their clocks.
[ -f "$scratch/window/kestora.journal" ] || fail "the window did not journal its card"
diff -r -x kestora.journal "$scratch/headless" "$scratch/window" >/dev/null ||
  fail "the window run left other files than the headless run: $(diff -r -x kestora.journal \
    "$scratch/headless" "$scratch/window")"
cmp -s "$src/data/players.kst" "$scratch/window/players.kst" || fail "players.kst was rewritten"
echo "window keys: $read_number key codes matched the headless run screen by screen"
