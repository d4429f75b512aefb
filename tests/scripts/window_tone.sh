#!/bin/sh
# The speaker, recorded with SDL's disk audio driver while the window plays one point: the first
# contact tone must be a 200 Hz square wave lasting 50 ms +- 1 ms (measured at half amplitude),
# starting and ending on ramps (no step larger than a 1 ms ramp takes) into true silence.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

start_xvfb
fresh_folder "$scratch/folder"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/speaker.raw"
start_game "$scratch/folder"
window=$(window_of "$game_pid") || fail "no window appeared: $(cat "$scratch/stderr")"
# Title, one bettor with no name, no bets, the closing board, then the first point.
settle || fail "the game ended at once"
for key in s Return Return Escape n n n; do press "$key"; done
settle || fail "the game ended during the first point"
"$(close_tool)" "$window"
wait_for_game
[ "$game_rc" = 130 ] || fail "closing the window ended the run with $game_rc"
[ -s "$scratch/speaker.raw" ] || fail "nothing was recorded"

# The driver writes 32-bit float mono samples at 48 kHz, as the backend asks for.
od -An -v -f -w4 "$scratch/speaker.raw" | awk '
  function abs(v) { return v < 0 ? -v : v }
  { x[NR] = $1 + 0; if (abs(x[NR]) > peak) peak = abs(x[NR]) }
  END {
    if (peak == 0) { print "no tone recorded"; exit 1 }
    n = NR; half = peak / 2; step = peak / 48 * 1.01
    for (first = 1; first <= n && x[first] == 0; ++first) {}
    for (last = first; last < n && x[last + 1] != 0; ++last) {}
    for (i = first; i <= last; ++i) if (abs(x[i]) >= half) { if (!on) on = i; off = i }
    ms = (off + 1 - on) / 48
    edges = 0
    for (i = on + 1; i <= off; ++i) if ((x[i] > 0) != (x[i - 1] > 0)) { if (!e1) e1 = i; e2 = i; ++edges }
    hz = (edges - 1) / 2 / ((e2 - e1) / 48000)
    worst = abs(x[first])
    for (i = first + 1; i <= on; ++i) if (abs(x[i]) - abs(x[i - 1]) > worst) worst = abs(x[i]) - abs(x[i - 1])
    for (i = off; i <= last; ++i) if (abs(x[i]) - abs(x[i + 1]) > worst) worst = abs(x[i]) - abs(x[i + 1])
    printf "first tone: %.3f ms, %.1f Hz, largest step at its ends %.4f of a peak of %.3f\n", ms, hz, worst, peak
    bad = 0
    if (ms < 49 || ms > 51) { print "FAIL: the tone does not last 50 ms +- 1 ms"; bad = 1 }
    if (hz < 199 || hz > 201) { print "FAIL: the tone is not 200 Hz"; bad = 1 }
    if (worst > step) { print "FAIL: a step at the start or end is larger than a 1 ms ramp"; bad = 1 }
    exit bad
  }' || fail "the recorded tone is wrong"
