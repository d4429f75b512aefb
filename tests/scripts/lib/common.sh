# Sourced first by every test script. It prints the script's seed (KESTORA_TEST_SEED=N replays
# it; a script that draws nothing at random prints it all the same), makes `scratch`, a folder of
# the script's own that is also its HOME, XDG folders and speech-dispatcher address, so that
# nothing of the user's environment (settings, a running or hung speech server) reaches the test,
# and, however the script ends (passed, failed, interrupted, timed out), kills every process it
# started and removes the folder (KEEP=1 keeps it).

test_name=$(basename "$0" .sh)
seed=${KESTORA_TEST_SEED:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
echo "$test_name: seed $seed"

scratch=$(mktemp -d)
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
# No speech server listens there, and none may be started.
export SPEECHD_ADDRESS="unix_socket:$scratch/runtime/speechd.sock" SPEECHD_CMD="$scratch/no-server"

# The process ids below process $1, from one look at the process table.
processes_below() {
  ps -e -o pid= -o ppid= | awk -v root="$1" '
    { parent[$1] = $2 }
    END {
      for (pid in parent) {
        for (up = parent[pid]; up in parent && up != root; up = parent[up]) {}
        if (up == root) print pid
      }
    }'
}

# Kills everything this shell (the script, or a subshell of it) started that still runs: stopped
# first, so that none starts another meanwhile, then killed.
kill_started() {
  read -r shell_pid _ </proc/self/stat
  # shellcheck disable=SC2046
  kill -STOP $(processes_below "$shell_pid") 2>/dev/null || true
  # shellcheck disable=SC2046
  kill -9 $(processes_below "$shell_pid") 2>/dev/null || true
}

cleanup() {  # KEEP=1 keeps the scratch folder to look into
  kill_started
  if [ -n "${KEEP:-}" ]; then
    echo "$test_name: kept $scratch" >&2
  else
    chmod -R u+w "$scratch" 2>/dev/null
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits up to 60 s for file $1 to hold a line matching $2.
holds() {
  for _ in $(seq 1200); do
    grep -q -e "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Waits up to 120 s for process $1 to end, killing it when it takes longer; its exit code goes to
# $code.
finish() {
  for _ in $(seq 2400); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$1" 2>/dev/null || true
  code=0
  wait "$1" || code=$?
}

# Sets `url` to the address of a port where nothing listens (the one a server, kestora-server $1,
# just picked and gave back) and `where` to its HOST:PORT.
unserved_address() {
  "$1" --port 0 >"$scratch/probe.out" 2>"$scratch/probe.err" &
  probe=$!
  holds "$scratch/probe.out" '^http://' ||
    fail "the server printed no address: $(cat "$scratch/probe.err")"
  url=$(head -n 1 "$scratch/probe.out")
  kill "$probe"
  wait "$probe" || true
  where=${url#http://}
  where=${where%/}
}
