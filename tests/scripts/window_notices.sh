#!/bin/sh
# The window's notices under Xvfb, on a bare server, under a window manager (openbox) and there
# in fullscreen. Every window key's notice appears in the window's picture as grabbed from the X
# server and fades, leaving the picture as it was; "Paused" stays while the game is paused; the
# first start's hint and a resumed card's notice appear by themselves; Alt+H lays the list of
# keys over the picture and the next key closes it without reaching the game. All the while
# Shift+F12 saves the headless title, notices and list never included, and F12 the picture
# without them. In fullscreen the notice is drawn larger than in the 640 x 480 window.
# KESTORA_NOTICE_SHOTS=DIR keeps a picture of each notice there (make screenshots uses it).
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"
# No speech server listens at the script's own address: Alt+S switches speech on, and the game
# plays silent.

headless_title_shot
title="$scratch/shots/000001.png"

grab() {
  import -window "$window" "png24:$1" 2>/dev/null || fail "cannot grab the window"
}

# The box "WxH+X+Y" in which pictures $1 and $2 differ.
difference_box() {
  convert "$1" "$2" -compose difference -composite -threshold 0 -trim -format '%wx%h%O' info:
}

# Sends key $1 and waits for the window to show something else than $before: the picture with
# the notice goes to $scratch/$2.png (and to KESTORA_NOTICE_SHOTS as $mode-$2.png).
notice_of() {
  xdotool key --window "$window" "$1"
  for _ in $(seq 100); do
    grab "$scratch/$2.png"
    [ "$(pixel_difference "$before" "$scratch/$2.png")" != 0 ] && break
    sleep 0.02
  done
  [ "$(pixel_difference "$before" "$scratch/$2.png")" != 0 ] || fail "$mode: $1 shows no notice"
  keep "$2"
}

keep() {
  [ -n "${KESTORA_NOTICE_SHOTS:-}" ] && cp "$scratch/$1.png" "$KESTORA_NOTICE_SHOTS/$mode-$1.png"
  return 0
}

# Waits until the notice has faded (the game waits for a key with no timer left) and the window
# shows the picture it showed before it.
faded() {
  settle || fail "$mode: the game ended"
  wait_for_picture "$window" "$before" "$scratch/after.png" ||
    fail "$mode: after $1 the picture is not as before: $(difference_box "$before" "$scratch/after.png")"
}

# Shift+F12 saves the frame as the headless run shows it, whatever is laid over the picture.
raw_is_title() {
  count=$(ls "$scratch/game" | grep -c '^kestora-' || true)
  xdotool key --window "$window" shift+F12
  name=$(printf 'kestora-%04d.png' $((count + 1)))
  for _ in $(seq 100); do [ -e "$scratch/game/$name" ] && break; sleep 0.05; done
  [ "$(pixel_difference "$title" "$scratch/game/$name")" = 0 ] ||
    fail "$mode: Shift+F12 ($1) does not save the headless title"
}

start_wm() {
  openbox --sm-disable >/dev/null 2>&1 &
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "openbox did not start"
}

# The notices of one start of the game in a fresh folder, in mode $1: bare, wm or fullscreen.
play() {
  mode=$1
  rm -rf "$scratch/game" "$XDG_CONFIG_HOME"
  fresh_folder "$scratch/game"
  start_game "$scratch/game"
  window=$(window_of "$game_pid") || fail "$mode: no window appeared: $(cat "$scratch/stderr")"
  if [ "$mode" = fullscreen ]; then
    xdotool key --window "$window" alt+Return
    resize_settles "$window" 1024 768 || fail "fullscreen: the window is not 1024 x 768"
  fi
  # The first start tells where the keys are, over the title, for a few seconds.
  for _ in $(seq 200); do
    grab "$scratch/hint.png"
    [ "$(convert "$scratch/hint.png" -format '%[max]' info:)" != 0 ] && break
    sleep 0.05
  done
  sleep 1  # the title's version line comes half a second after the rest
  grab "$scratch/hint.png"
  settle || fail "$mode: the title never waited for a key"
  before="$scratch/before.png"
  grab "$before"
  [ "$(pixel_difference "$before" "$scratch/hint.png")" != 0 ] ||
    fail "$mode: the first start shows no hint"
  keep hint
  raw_is_title "at the start"
  faded "the first-start hint and the saved notice"

  notice_of Pause paused
  eval "paused_box_$mode=\$(difference_box \"\$before\" \"\$scratch/paused.png\")"
  settle || fail "$mode: the paused game does not wait"
  grab "$scratch/still-paused.png"
  [ "$(pixel_difference "$scratch/paused.png" "$scratch/still-paused.png")" = 0 ] ||
    fail "$mode: the Paused notice does not stay"
  xdotool getwindowname "$window" | grep -q "Paused" || fail "$mode: the title does not say Paused"
  title_picture=$before
  before="$scratch/still-paused.png"
  raw_is_title "paused"
  faded "saving while paused"
  notice_of Pause going-on
  before=$title_picture
  faded "going on"

  for key in alt+m alt+m alt+minus F11 alt+s alt+s; do
    notice_of "$key" "$(echo "$key" | tr + -)"
    faded "$key"
  done

  xdotool key --window "$window" F12
  for _ in $(seq 100); do [ -e "$scratch/game/kestora-0003.png" ] && break; sleep 0.05; done
  [ "$(pixel_difference "$before" "$scratch/game/kestora-0003.png")" = 0 ] ||
    fail "$mode: F12 did not save the picture without its notices"
  faded F12

  notice_of alt+h help
  # The list stays until a key, which the game does not see: at the title any key would go on.
  xdotool key --window "$window" x
  faded "the list closed"
  raw_is_title "after the list"

  if [ "$mode" = bare ]; then
    notice_of alt+a display-mode
    before="$scratch/after.png"
    settle || fail "bare: the game ended"
    grab "$before"
  fi
  # A resumed card says so, over the screen it had reached.
  xdotool key --window "$window" s
  settle || fail "$mode: the sign-up never waited for a key"
  kill -9 "$game_pid"
  wait_for_game
  start_game "$scratch/game"
  window=$(window_of "$game_pid") || fail "$mode: no window after the restart"
  for _ in $(seq 200); do
    grab "$scratch/resumed.png"
    [ "$(convert "$scratch/resumed.png" -format '%[max]' info:)" != 0 ] && break
    sleep 0.05
  done
  settle || fail "$mode: the resumed card never waited for a key"
  grab "$scratch/sign-up.png"
  [ "$(pixel_difference "$scratch/sign-up.png" "$scratch/resumed.png")" != 0 ] ||
    fail "$mode: the resumed card shows no notice"
  keep resumed
  "$(close_tool)" "$window"
  wait_for_game
  [ "$game_rc" = 130 ] || fail "$mode: closing the window ended the run with $game_rc, not 130"
}

start_xvfb
play bare
start_wm
play wm
play fullscreen
# The Paused notice's box in the 640 x 480 window and in fullscreen at 1024 x 768.
small=${paused_box_wm%%+*}
large=${paused_box_fullscreen%%+*}
[ "${large#*x}" -ge $((${small#*x} * 3 / 2)) ] ||
  fail "the notice is $large in fullscreen and $small in the window: it does not scale"
echo "window notices: every notice shown and faded, bare, under openbox and in fullscreen" \
  "(Paused $small in the window, $large in fullscreen)"
