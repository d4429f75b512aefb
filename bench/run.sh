#!/bin/sh
# make bench: every figure of the benchmarks, each printed as a median or a ratio.
#   bench/run.sh BUILD_DIR          (a release build with the bench targets)
# The window figures run under an Xvfb of their own.
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"; rm -rf "$scratch"' EXIT

fresh() {  # a fresh game folder: the players file only
  rm -f "$scratch/players.kst" "$scratch/hiscore.kst"
  cp "$src/data/players.kst" "$scratch/players.kst"
}

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
while [ ! -s "$scratch/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$scratch/display")"
cd "$scratch"

echo "== Whole 14-game card, headless, virtual time (median of 15 cards)"
"$build/bench/kestora-card-bench" --benchmark_repetitions=15 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "Benchmark|WholeCard_median"

cores=$(nproc)
for set in "0-1" "0-$((cores - 1))"; do
  for backend in headless window; do
    fresh
    printf '== Pacing, %s, cores %s: ' "$backend" "$set"
    taskset -c "$set" "$build/bench/kestora-pacing" "$backend" 4 2>/dev/null
  done
done

echo "== Start to the first presented frame under Xvfb: kestora against a minimal SDL2 program"
fresh
"$build/bench/kestora-first-frame" 21 "$build/kestora" "$build/bench/kestora-minimal-window" \
  "$build/bench/kestora-minimal-window software" 2>/dev/null

echo "== CPU while the window waits for a key at the title, 10 s"
fresh
"$build/kestora" 2>/dev/null &
game=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
kill "$game"
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" \
  'BEGIN {printf "idle CPU: %.2f %% of one core\n", t / hz / 10 * 100}'
