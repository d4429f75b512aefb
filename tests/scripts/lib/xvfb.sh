# Helpers for the window tests, sourced by tests/scripts/window_*.sh after they set `build` and
# `src`. Each test runs its own Xvfb on a free display, so the tests may run in parallel.

build=$(cd "$build" && pwd)
src=$(cd "$src" && pwd)

# The sanitizer build's leak check reports leaks inside the X11, D-Bus and GL libraries at exit,
# which would turn every exit code into 1; the game's own code is leak-checked by the headless
# tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

. "$src/tests/scripts/lib/common.sh"

# How long a window test waits for a game that does not stir before it fails: far beyond what a
# loaded machine takes, and far below the suite's time limit for a script.
key_wait_limit=90

# Starts Xvfb on a display number it picks itself and exports DISPLAY. -noreset: by default the
# server resets whenever its last client leaves, and a client connecting during that reset (the
# game starting just as an xdotool call ends) is refused.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$scratch/display" 2>/dev/null &
  for _ in $(seq 600); do
    [ -s "$scratch/display" ] && break
    sleep 0.05
  done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  DISPLAY=":$(cat "$scratch/display")"
  export DISPLAY
}

# A folder holding a fresh players file, as `make play` prepares one.
fresh_folder() {
  mkdir -p "$1"
  cp "$src/data/players.kst" "$1/players.kst"
}

# The title as the headless runner draws it, the picture the window must show:
# $scratch/shots/000001.png.
headless_title_shot() {
  fresh_folder "$scratch/headless"
  rc=0
  echo "'x" | "$build/kestora-headless" --keys - --dir "$scratch/headless" --shots "$scratch/shots" ||
    rc=$?
  [ "$rc" = 120 ] || fail "the headless run ended with $rc, not 120 (keys used up)"
}

# The key sender that reaches exactly the window named, wherever the focus is (lib/x11_send_key.c).
send_key_tool() {
  tool="$scratch/x11_send_key"
  [ -x "$tool" ] || cc -O1 -o "$tool" "$src/tests/scripts/lib/x11_send_key.c" -lX11 ||
    fail "cannot build the key sender"
  echo "$tool"
}

# The WM_DELETE_WINDOW sender (Xvfb has no window manager to press the close button).
close_tool() {
  tool="$scratch/x11_close_window"
  [ -x "$tool" ] || cc -O1 -o "$tool" "$src/tests/scripts/lib/x11_close_window.c" -lX11 ||
    fail "cannot build the close tool"
  echo "$tool"
}

# The game's window, found by its process id; waits until it is mapped (up to a minute: a loaded
# machine running the rest of the suite may start a sanitizer build slowly).
window_of() {
  for _ in $(seq 1200); do
    w=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1) || true
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Resizes window $1 to $2 x $3 and waits until the X server reports that size.
resize_window() {
  for _ in $(seq 20); do
    xdotool windowsize "$1" "$2" "$3"
    sleep 0.2
    xdotool getwindowgeometry "$1" | grep -q "Geometry: $2x$3" && return 0
  done
  fail "window $1 does not take the size $2 x $3"
}

# Waits until window $1 has the size $2 x $3 by itself.
resize_settles() {
  for _ in $(seq 50); do
    xdotool getwindowgeometry "$1" | grep -q "Geometry: $2x$3" && return 0
    sleep 0.1
  done
  return 1
}

# Number of pixels in which two pictures differ (large when they cannot be compared).
pixel_difference() {
  compare -metric AE "$1" "$2" null: 2>&1 >/dev/null | sed 's/[^0-9.e+].*//' || true
}

# Waits until the window shows exactly the picture in $2 (a PNG); the last shot stays in $3.
wait_for_picture() {
  for _ in $(seq 300); do
    import -window "$1" "png24:$3" 2>/dev/null || true
    [ "$(pixel_difference "$2" "$3")" = "0" ] && return 0
    sleep 0.1
  done
  return 1
}

# Starts the window binary in folder $1, with the arguments after it, and sets game_pid. SIGINT
# is put back to its default: sh starts background jobs with it ignored, and SDL leaves an
# ignored signal alone.
start_game() {
  folder=$1
  shift
  (cd "$folder" && exec env --default-signal=INT "$build/kestora" "$@" 2>"$scratch/stderr") &
  game_pid=$!
}

# Waits for the game to end (killing it after $1 seconds, default 60) and sets game_rc.
wait_for_game() {
  give_up_at=$(($(date +%s) + ${1:-60}))
  while kill -0 "$game_pid" 2>/dev/null && [ "$(date +%s)" -lt "$give_up_at" ]; do sleep 0.05; done
  kill -9 "$game_pid" 2>/dev/null || true
  game_rc=0
  wait "$game_pid" || game_rc=$?
}

# True while the game's main thread sleeps in poll() with no timeout (x86-64 Linux: syscall 7 is
# poll, its third argument the timeout; -1 shows as 0xffffffff).
in_endless_poll() {
  # shellcheck disable=SC2046
  set -- $(cat "/proc/$game_pid/syscall" 2>/dev/null || echo gone)
  [ "$1" = 7 ] && [ "${4:-}" = 0xffffffff ]
}

# True when the game waits for a key: the window backend sleeps in an endless poll only inside
# ReadKeyCode, once the frame is presented and no key is queued. Xlib also polls endlessly while
# it waits for a reply of the X server, but only for moments: the thread must stay asleep in
# the same poll for 100 ms.
waiting_for_key() {
  in_endless_poll || return 1
  asleep=$(sleeps_of_game)
  sleep 0.1
  in_endless_poll && [ "$(sleeps_of_game)" = "$asleep" ]
}

# How often the main thread has gone to sleep so far.
sleeps_of_game() {
  awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game_pid/task/$game_pid/status" 2>/dev/null ||
    echo 0
}

# A wait on the game that fails only when the game is stuck: as long as its main thread goes on
# sleeping and waking (every frame of a rally does), it is at work, however long that takes on a
# busy machine; key_wait_limit seconds without stirring (a lost key, a blocking call) is stuck.
start_waiting() {
  last_sleeps=$(sleeps_of_game)
  stuck_at=$(($(date +%s) + key_wait_limit))
}
stuck() {
  now_sleeps=$(sleeps_of_game)
  if [ "$now_sleeps" != "$last_sleeps" ]; then
    last_sleeps=$now_sleeps
    stuck_at=$(($(date +%s) + key_wait_limit))
    return 1
  fi
  [ "$(date +%s)" -ge "$stuck_at" ]
}

# Waits until the game waits for a key (true) or has ended (false).
settle() {
  start_waiting
  while kill -0 "$game_pid" 2>/dev/null; do
    waiting_for_key && return 0
    ! stuck || fail "the game has not stirred for $key_wait_limit s, and waits for no key"
    sleep 0.02
  done
  return 1
}

# True when the game ends within $1 seconds.
ends_within() {
  for _ in $(seq $(($1 * 20))); do
    kill -0 "$game_pid" 2>/dev/null || return 0
    sleep 0.05
  done
  return 1
}

# Sends key $1 to the window and waits until the game has taken it and waits for the next key
# or has ended.
press() {
  before=$(sleeps_of_game)
  # A key that ends the game may close the window before xdotool has sent its release.
  if ! xdotool key --window "$window" "$1" 2>"$scratch/xdotool"; then
    ends_within 5 || fail "xdotool key $1: $(cat "$scratch/xdotool")"
  fi
  start_waiting
  while kill -0 "$game_pid" 2>/dev/null; do
    [ "$(sleeps_of_game)" -gt "$before" ] && waiting_for_key && return 0
    ! stuck || fail "the game did not take key $1: it has not stirred for $key_wait_limit s"
    sleep 0.02
  done
}
