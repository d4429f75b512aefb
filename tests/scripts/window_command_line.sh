#!/bin/sh
# The window binary's command line: --help and --version print and exit 0 without opening a
# window; a table's option that is wrong ends it with exit 64 and the reason; any other argument
# is ignored, so with no display the run ends as it does without arguments (exit 1, one line). Every window key --help lists is listed in the README and in the
# man page too.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

no_display() {
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DISPLAY "$@"
}

no_display "$build/kestora" --help >"$scratch/help" 2>"$scratch/stderr" || fail "--help did not exit 0"
grep -q '^usage: kestora' "$scratch/help" || fail "--help printed no usage line"
[ ! -s "$scratch/stderr" ] || fail "--help printed on stderr: $(cat "$scratch/stderr")"
version=$(no_display "$build/kestora" --version) || fail "--version did not exit 0"
expected=$(sed -n 's/^project(kestora VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$version" = "kestora $expected" ] || fail "--version printed '$version', not 'kestora $expected'"

fresh_folder "$scratch/run"
rc=0
(cd "$scratch/run" && no_display "$build/kestora" --fullscreen extra 2>"$scratch/stderr") || rc=$?
[ "$rc" = 1 ] && [ "$(wc -l <"$scratch/stderr")" = 1 ] ||
  fail "other arguments were not ignored: exit $rc, $(cat "$scratch/stderr")"

# The table's options are checked as the headless runner checks them: exit 64 with the reason.
for args in "--join" "--host http://127.0.0.1:1/ --join x" "--host http://127.0.0.1:1/ --seats 9" \
  "--watch x --seats 1" "--host ftp://x/"; do
  rc=0
  # shellcheck disable=SC2086
  (cd "$scratch/run" && no_display "$build/kestora" $args 2>"$scratch/stderr") || rc=$?
  [ "$rc" = 64 ] && grep -q '^kestora: ' "$scratch/stderr" ||
    fail "kestora $args: exit $rc, $(cat "$scratch/stderr")"
done

LC_ALL=C MANWIDTH=200 man -l "$src/docs/kestora.6" 2>/dev/null | sed 's/.\x08//g' >"$scratch/man"
keys=0
# The key column of the help's window key list: the text before the gap of two or more spaces.
sed -n '/^Window keys/,/^$/s/^  \(.*[^ ]\)  *  [^ ].*/\1/p' "$scratch/help" >"$scratch/keys"
while read -r key; do
  keys=$((keys + 1))
  grep -q -F -e "$key" "$src/README.md" || fail "the README does not list the window key $key"
  grep -q -F -e "$key" "$scratch/man" || fail "the man page does not list the window key $key"
done <"$scratch/keys"
[ "$keys" -ge 5 ] || fail "found only $keys window keys in --help"
echo "command line: --help lists $keys window keys, all in the README and the man page"
