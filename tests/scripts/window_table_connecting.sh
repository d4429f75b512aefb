#!/bin/sh
# The window at a table whose server cannot be reached, under Xvfb: it opens at once and says
# over the picture and in its title what it waits for and why, answers its own keys, a resize and
# its close meanwhile (closed, it ends as a closed window does), and never gives up by itself; a
# host whose server starts late goes on by itself and prints its table's link, and when its server
# dies before its card's end, it waits to send the stream's end, saying so, until the server is
# back.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"
cd "$scratch"

title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }
# Waits until the title of window $1 holds $2, or no longer holds it with "not".
title_says() {
  for _ in $(seq 400); do
    if title_of "$1" | grep -q -F -e "$2"; then [ "${3:-}" = not ] || return 0
    elif [ "${3:-}" = not ]; then return 0; fi
    sleep 0.05
  done
  return 1
}

unserved_address "$build/kestora-server"
connecting="Connecting to the table at $where..."
start_xvfb

# --- A seat with no server: it says so, stays alive, and closes on request.
fresh_folder "$scratch/seat"
start_game "$scratch/seat" --join "${url}#t=00112233445566778899aabbccddeeff"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
title_says "$window" "$connecting (connection refused)" ||
  fail "the seat's title is \"$(title_of "$window")\""
xdotool key --window "$window" alt+p
title_says "$window" "Paused" || fail "connecting, the window did not pause"
xdotool key --window "$window" alt+p
title_says "$window" "$connecting" || fail "after the pause the title is \"$(title_of "$window")\""
resize_window "$window" 800 600
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "the closed window ended with $game_rc, not 130"
[ "$(ls -A seat)" = players.kst ] || fail "the seat's window wrote files: $(ls -A seat)"

# --- A host whose server starts late goes on by itself.
fresh_folder "$scratch/host"
start_game "$scratch/host" --host "$url" >host.out
window=$(window_of "$game_pid") || fail "no host's window appeared: $(cat "$scratch/stderr")"
title_says "$window" "$connecting (connection refused)" ||
  fail "the host's title is \"$(title_of "$window")\""
[ ! -s host.out ] || fail "the host printed a link with no server: $(cat host.out)"
"$build/kestora-server" --port "${where##*:}" >server.out 2>server.err &
server=$!
holds host.out "^${url}#t=" || fail "the host printed no link once its server started"
title_says "$window" "Connecting" not || fail "the host's title is \"$(title_of "$window")\""
title_says "$window" "Host of a table" || fail "the host's title is \"$(title_of "$window")\""
# --- Its server dies before the card's end: the ended card's window says why it waits for the
# server to take the stream's end, and ends by itself once it has.
xdotool keydown --window "$window" F11
for key in s Down Return A l Return B o Return F1 Return 1 0 Return y n Escape; do
  press "$key"
done
kill -9 "$server"
keys=0
while settle; do
  title_of "$window" | grep -q -F -e "$connecting" && break
  keys=$((keys + 1))
  [ "$keys" -le 3000 ] || fail "the card does not end"
  press n
done
title_says "$window" "$connecting (connection refused)" ||
  fail "at the card's end the host's title is \"$(title_of "$window")\""
kill -0 "$game_pid" 2>/dev/null || fail "the window ended with its stream's end unsent"
"$build/kestora-server" --port "${where##*:}" >server.out 2>server.err &
wait_for_game 120
[ "$game_rc" = 0 ] || fail "the host's window ended with $game_rc once its server was back"
echo "window_table_connecting: the window says why it waits, stays alive and goes on by itself"
