#!/bin/sh
# The man page stays true: it renders without warnings, it documents every option that
# kestora-headless accepts (in its synopsis and as an item of its own under OPTIONS), it names
# the launcher's folders, and `cmake --install` puts it into man6, compressed, with a link for
# each of the other two programs.
# Usage: man_page.sh BUILD_DIR SOURCE_DIR
set -u

build=$1
source=$2
. "$source/tests/scripts/lib/common.sh"
page=$source/docs/kestora.6
headless=$build/kestora-headless
failures=0

fail() {
  echo "man_page: $*" >&2
  failures=$((failures + 1))
}

command -v man >/dev/null 2>&1 || { echo "man_page: man is not installed (man-db)" >&2; exit 1; }
[ -f "$page" ] || { echo "man_page: $page is missing" >&2; exit 1; }
[ -x "$headless" ] || { echo "man_page: $headless is not built" >&2; exit 1; }

# Plain ASCII at a fixed width, so the checks below do not depend on the terminal or locale.
export LC_ALL=C MANWIDTH=80 MAN_KEEP_FORMATTING=

# 1. No warnings from man or groff.
man --warnings -l "$page" >/dev/null 2>"$scratch/warnings"
if [ -s "$scratch/warnings" ]; then
  fail "man --warnings complains about docs/kestora.6:"
  sed 's/^/  /' "$scratch/warnings" >&2
fi

# 2. The options kestora-headless accepts: those its usage text names and those its option
# parser compares against, so an option added to either must be documented.
"$headless" >/dev/null 2>"$scratch/usage"
status=$?
[ "$status" -eq 64 ] || fail "kestora-headless with no options exited $status, not 64 (usage)"
grep -q '^usage: kestora-headless' "$scratch/usage" || fail "kestora-headless printed no usage line"
{
  grep -o -e '--[a-z][a-z0-9-]*' "$scratch/usage"
  grep -o -e '"--[a-z][a-z0-9-]*"' "$source/src/platform/headless/runner_options.cpp" | tr -d '"'
} | sort -u >"$scratch/options"
grep -qx -e '--keys' "$scratch/options" || fail "could not find kestora-headless's options (no --keys)"

man -l "$page" 2>/dev/null | sed 's/.\x08//g' >"$scratch/rendered"
# A section's lines: from its heading (a line of capitals at column 0) to the next heading.
section() {
  awk -v name="$1" '/^[A-Z][A-Z ]*$/ { inside = ($0 == name); next } inside' "$scratch/rendered"
}
section SYNOPSIS >"$scratch/synopsis"
section OPTIONS >"$scratch/items"
[ -s "$scratch/synopsis" ] || fail "the page has no SYNOPSIS section"
[ -s "$scratch/items" ] || fail "the page has no OPTIONS section"

while read -r option; do
  grep -q -E -e "(^|[^a-z-])$option([^a-z-]|\$)" "$scratch/synopsis" ||
    fail "kestora-headless accepts $option but the SYNOPSIS does not show it"
  grep -q -E -e "^ +$option( |\$)" "$scratch/items" ||
    fail "kestora-headless accepts $option but OPTIONS has no item for it"
done <"$scratch/options"

# 3. The menu launcher, the folder it plays in and where its fresh players file comes from.
grep -q 'kestora-desktop' "$scratch/synopsis" || fail "the SYNOPSIS does not show kestora-desktop"
section FILES >"$scratch/files"
for path in '~/.local/share/kestora' /usr/share/kestora/players.kst; do
  grep -q -F -e "$path" "$scratch/files" || fail "FILES does not name $path"
done

# 4. Installed into man6, gzip-compressed and unchanged; the other programs' pages link to it.
if cmake --install "$build" --prefix "$scratch/root" >"$scratch/install.log" 2>&1; then
  man6=$scratch/root/share/man/man6
  if [ ! -f "$man6/kestora.6.gz" ]; then
    fail "cmake --install put no share/man/man6/kestora.6.gz under the prefix"
  elif ! gzip -dc "$man6/kestora.6.gz" | cmp -s - "$page"; then
    fail "the installed kestora.6.gz does not hold docs/kestora.6"
  fi
  for name in kestora-headless kestora-desktop; do
    [ "$(readlink "$man6/$name.6.gz")" = kestora.6.gz ] || fail "$name.6.gz is no link to kestora.6.gz"
  done
else
  fail "cmake --install failed:"
  sed 's/^/  /' "$scratch/install.log" >&2
fi

if [ "$failures" -ne 0 ]; then
  echo "man_page: $failures problem(s)" >&2
  exit 1
fi
echo "man_page: docs/kestora.6 renders cleanly, documents $(wc -l <"$scratch/options") options, is installed"
