#!/bin/sh
# The helper every test script sources (tests/scripts/lib/common.sh): a script prints its seed as
# its first line, runs with a HOME, XDG folders and speech address inside its own scratch folder,
# and when it fails (or is stopped with SIGTERM, as a time limit does) every process it started is
# gone, also one started by a subshell or a grandchild, and so is its scratch folder.
set -eu
source=$2
. "$source/tests/scripts/lib/common.sh"

# A script that starts processes three ways, says where it lives, then ends by $1 (fail | term).
cat >"$scratch/child.sh" <<CHILD
. "$source/tests/scripts/lib/common.sh"
echo "home=\$HOME config=\$XDG_CONFIG_HOME data=\$XDG_DATA_HOME cache=\$XDG_CACHE_HOME"
echo "runtime=\$XDG_RUNTIME_DIR speech=\$SPEECHD_ADDRESS scratch=\$scratch"
sleep 301.$$ &
(sleep 302.$$) &
sh -c 'sleep 303.$$ & sleep 304.$$' &
sleep 0.5
[ "\$1" = fail ] && fail "on purpose"
kill -TERM \$\$
sleep 10
CHILD

left_running() { pgrep -f "sleep 30[1-4][.]$$" || true; }

for ending in fail term; do
  rc=0
  HOME=/nowhere XDG_CONFIG_HOME=/nowhere SPEECHD_ADDRESS=unix_socket:/nowhere \
    sh "$scratch/child.sh" "$ending" >"$scratch/out" 2>&1 || rc=$?
  [ "$rc" != 0 ] || fail "$ending: the script ended with 0"
  head -n 1 "$scratch/out" | grep -Eq '^child: seed [0-9]+$' ||
    fail "$ending: the first line is not the seed: $(head -n 1 "$scratch/out")"
  child_scratch=$(sed -n 's/.* scratch=//p' "$scratch/out")
  case $child_scratch in /*) ;; *) fail "$ending: no scratch folder: $(cat "$scratch/out")" ;; esac
  for variable in home config data cache runtime; do
    grep -q " *$variable=$child_scratch/" "$scratch/out" ||
      fail "$ending: $variable is not inside the script's scratch folder: $(cat "$scratch/out")"
  done
  grep -q "speech=unix_socket:$child_scratch/" "$scratch/out" ||
    fail "$ending: the speech address is not the script's own: $(cat "$scratch/out")"
  sleep 0.2
  [ -z "$(left_running)" ] || fail "$ending: left running: $(left_running)"
  [ ! -e "$child_scratch" ] || fail "$ending: the scratch folder is left"
done
echo "script helper: seed first, own surroundings, nothing left running after a failure or SIGTERM"
