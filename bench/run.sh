#!/bin/sh
# make bench: every figure of the benchmarks, each beside its reference and their ratio, then all
# of them in one table.
#   bench/run.sh BUILD_DIR [WEB_BUILD_DIR]   (a release build with the bench targets; the browser
#                                             figures when the browser build, with its
#                                             kestora-one-frame target, is given)
# The window figures run under an Xvfb of their own.
set -eu
build=$(cd "$1" && pwd)
web=${2:+$(cd "$2" && pwd)}
src=$(cd "$(dirname "$0")/.." && pwd)
# A scratch folder that is also the programs' HOME and XDG folders, and every process started
# here (Xvfb, the busy loops, a program that hangs) killed however the run ends.
. "$src/tests/scripts/lib/common.sh"
busy=""
# Every program measured is given this long before it counts as hung and the run fails.
limit=600

fresh() {  # a fresh game folder: the players file only
  rm -f "$scratch/players.kst" "$scratch/hiscore.kst"
  cp "$src/data/players.kst" "$scratch/players.kst"
}
# One row of the table: figure, now, reference, ratio, goal.
row() { printf '%s|%s|%s|%s|%s\n' "$@" >>"$scratch/table"; }
# The value of key $1 in the key=value line $2.
value() { printf '%s\n' "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$scratch/display" 2>/dev/null &
for _ in $(seq 600); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"
cd "$scratch"

echo "== Whole 14-game card, headless, virtual time: plain, journaled, and the resume of a"
echo "   four-bettor 400-bet card cut at its last question (medians of 15)"
timeout "$limit" "$build/bench/kestora-card-bench" --benchmark_repetitions=15 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "Benchmark|_median" |
  tee "$scratch/cards"
median_ms() { awk -v name="$1_median" '$1 == name {print $2}' "$scratch/cards"; }
resume=$(median_ms ResumeCard)
row "Resume a 14-game, 4-bettor, 400-bet card" "$resume ms" "1000 ms" "$(ratio "$resume" 1000)" \
  "well under 1"
row "Allocations of a journaled card after start-up" \
  "$(sed -n 's/^JournaledCard_median.*allocations_per_card=\([0-9]*\).*/\1/p' "$scratch/cards")" \
  "0" "-" "0"

echo "== Start to the title's first frame under Xvfb: kestora against a minimal SDL2 program"
fresh
timeout "$limit" "$build/bench/kestora-first-frame" 21 "$build/kestora" "$build/bench/kestora-minimal-window" \
  "$build/bench/kestora-minimal-window software" 2>/dev/null | tee "$scratch/start"
# The reference is the faster of the two minimal programs; the ratio is the median of the rounds'.
start_now=$(sed -n '1s/.*: median \([0-9.]*\) ms.*/\1/p' "$scratch/start")
set -- $(sed -n 's/.*: median \([0-9.]*\) ms.*median of pairs \([0-9.]*\)$/\1 \2/p' "$scratch/start" |
  sort -n | head -1)
row "Start to the title's first frame (Xvfb)" "$start_now ms" \
  "$1 ms (minimal SDL2 program, faster renderer)" "$2" "<= 1.25"

echo "== Pacing in real time, 4 points: wall time over the game's own waits, rally frame lateness"
fresh
window=$(timeout "$limit" "$build/bench/kestora-pacing" window 4 2>/dev/null)
echo "$window"
fresh
headless=$(timeout "$limit" "$build/bench/kestora-pacing" headless 4 2>/dev/null)
echo "$headless"
row "Window pacing, wall / waits (points' range)" \
  "$(value ratio "$window") ($(value point_min "$window")-$(value point_max "$window"))" \
  "1.0000 (the waits)" "$(value ratio "$window")" "-"
row "Rally CPU, window (one core)" "$(value cpu_pct "$window") %" "10 %" \
  "$(ratio "$(value cpu_pct "$window")" 10)" "<= 1"
row "Max RSS, window while a rally runs" "$(value max_rss_mb "$window") MB" "25 MB" \
  "$(ratio "$(value max_rss_mb "$window")" 25)" "<= 1"

echo "== The same on 2 cores with 4 busy loops"
for _ in 1 2 3 4; do
  taskset -c 0-1 sh -c 'while :; do :; done' &
  busy="$busy $!"
done
fresh
loaded=$(timeout "$limit" taskset -c 0-1 "$build/bench/kestora-pacing" window 4 2>/dev/null)
echo "$loaded"
fresh
loaded_headless=$(timeout "$limit" taskset -c 0-1 "$build/bench/kestora-pacing" headless 4 2>/dev/null)
echo "$loaded_headless"
# The machine's share: the same 5 ms frames from a minimal SDL2 program, one sleep a frame.
loaded_minimal=$(timeout "$limit" taskset -c 0-1 "$build/bench/kestora-minimal-frames" 4000 2>/dev/null)
echo "$loaded_minimal"
kill $busy
busy=""
lateness() {
  echo "p99 $(value late_p99_ms "$1") ms (min $(value late_min_ms "$1"), p50 $(value late_p50_ms "$1"), max $(value late_max_ms "$1"))"
}
row "Rally frame lateness, 2 cores + 4 busy loops" "$(lateness "$loaded")" "5 ms" \
  "$(ratio "$(value late_p99_ms "$loaded")" 5)" "<= 1"
row "  the same, headless backend" "$(lateness "$loaded_headless")" "5 ms" \
  "$(ratio "$(value late_p99_ms "$loaded_headless")" 5)" "-"
row "  the same, a minimal SDL2 program's 5 ms frames" "$(lateness "$loaded_minimal")" "5 ms" \
  "$(ratio "$(value late_p99_ms "$loaded_minimal")" 5)" "-"
row "Window pacing under that load (points' range)" \
  "$(value ratio "$loaded") ($(value point_min "$loaded")-$(value point_max "$loaded"))" \
  "1.0000 (the waits)" "$(value ratio "$loaded")" "-"

echo "== kestora at the title for 10 s: CPU, and its largest resident memory"
fresh
"$build/kestora" 2>/dev/null &
game=$!
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
rss=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$game/status")
kill "$game"
idle=$(awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.2f", t / hz / 10 * 100}')
echo "idle CPU: $idle % of one core; max RSS $rss MB"
row "CPU while the title waits for a key" "$idle %" "-" "-" "-"
row "Max RSS, kestora at the title" "$rss MB" "25 MB" "$(ratio "$rss" 25)" "<= 1"

if [ -n "$web" ]; then
  echo "== Browser: first painted frame and gzipped size against a one-frame program, same flags"
  if [ ! -f "$src/tests/web/node_modules/playwright-core/package.json" ]; then
    (cd "$src/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
  fi
  KESTORA_WEB="$web/site" KESTORA_ONE_FRAME="$web/one-frame" timeout "$limit" node "$src/tests/web/measure.mjs" |
    tee "$scratch/web"
  sed -n 's/^row: //p' "$scratch/web" >>"$scratch/table"
fi

echo
awk -F'|' 'BEGIN {printf "%-48s %-44s %-48s %-7s %s\n", "Figure", "Now", "Reference", "Ratio", "Goal"}
  {printf "%-48s %-44s %-48s %-7s %s\n", $1, $2, $3, $4, $5}' "$scratch/table"
