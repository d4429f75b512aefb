#!/bin/sh
# Rally frame lateness on 2 cores with 4 busy loops, as make bench measures it, repeated: each
# round runs every program given, in turn, pinned to cores 0-1 beside the 4 busy loops, under an
# Xvfb of its own (not pinned), in a fresh game folder.
#   bench/loaded_pacing.sh BUILD_DIR ROUNDS [PROGRAM...]
# A PROGRAM is a command line in one word-split string, its program named inside BUILD_DIR; by
# default the window's and the headless pacing ("bench/kestora-pacing window 4", then headless)
# and the minimal SDL2 program's 5 ms frames ("bench/kestora-minimal-frames 4000"). Each round
# prints each program's output: for kestora-pacing, its key=value figures and where the late
# frames' time went (bench/frame_probe.h). With LOAD_SESSION=own the busy loops run in a session of
# their own, as loops started from another terminal do, and so (where the kernel groups tasks by
# session) in a scheduling group of their own; by default they share the programs' session.
set -eu
build=$(cd "$1" && pwd)
rounds=$2
shift 2
[ $# -gt 0 ] || set -- "bench/kestora-pacing window 4" "bench/kestora-pacing headless 4" \
  "bench/kestora-minimal-frames 4000"
src=$(cd "$(dirname "$0")/.." && pwd)
# A scratch folder that is also the programs' HOME and XDG folders, and every process started
# here (Xvfb, the busy loops, a program that hangs) killed however the run ends.
. "$src/tests/scripts/lib/common.sh"
busy=""
# Every program measured is given this long before it counts as hung and the run fails.
limit=600

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$scratch/display" 2>/dev/null &
for _ in $(seq 600); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
display=$(cat "$scratch/display")
export DISPLAY=":$display"
cd "$scratch"
session=""
[ "${LOAD_SESSION:-}" != own ] || session=setsid
for _ in 1 2 3 4; do
  $session taskset -c 0-1 sh -c 'while :; do :; done' &
  busy="$busy $!"
done
round=1
while [ "$round" -le "$rounds" ]; do
  for program in "$@"; do
    rm -f players.kst hiscore.kst
    cp "$src/data/players.kst" players.kst
    echo "round=$round program=$program"
    # shellcheck disable=SC2086 # the program's words
    timeout "$limit" taskset -c 0-1 $build/$program 2>/dev/null
  done
  round=$((round + 1))
done
