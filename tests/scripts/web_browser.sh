#!/bin/sh
# The browser build in headless Chromium: builds the page into build-web/site/ (incremental),
# checks that the site folder holds only the site, installs
# playwright-core into tests/web/ when missing, and runs tests/web/*.test.mjs against it, with the
# headless runner of the native build to compare with.
# Usage: web_browser.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
. "$source/tests/scripts/lib/common.sh"

for tool in emcmake chromium node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "web_browser: $tool is missing (scripts/install-deps installs emscripten and chromium;" \
      "node and npm come with the machine)" >&2
    exit 1
  fi
done

make -C "$source" --no-print-directory web >/dev/null

# The folder to publish holds the program, the page's files and the licences, nothing else (no
# CMake cache, no compile commands with this machine's paths).
site_files="kestora.js kestora.wasm kestora-table.js kestora-table.wasm LICENSE THIRD_PARTY_NOTICES.md $(ls "$source/web" | tr "\n" " ")"
for file in $(ls -A "$source/build-web/site"); do
  case " $site_files " in
    *" $file "*) ;;
    *) echo "web_browser: build-web/site/ holds $file, which is not part of the site" >&2; exit 1 ;;
  esac
done

# The page's programs link no formatted printing and no std::system_error: either costs kilobytes
# of every download, and the game formats its numbers itself. The page's own program, which plays
# alone, links no table code either: a visit that never sits at a table does not download it. The
# same programs linked with their functions' names (build-web/sized/) show what was linked.
NODE_PATH=/usr/share/nodejs cmake --build "$source/build-web" --target kestora-sized kestora-table-sized \
  >/dev/null
for program in kestora kestora-table; do
  linked=$(strings "$source/build-web/sized/$program.wasm" | grep -E 'printf_core|system_error' | head -n 1 || true)
  if [ -n "$linked" ]; then
    echo "web_browser: $program.wasm links $linked (printf or std::system_error)" >&2
    exit 1
  fi
done
table_code='kestora::(Table[A-Za-z]*|SocketTableLink|PageSocket|wire)::'
if ! strings "$source/build-web/sized/kestora-table.wasm" | grep -Eq "$table_code"; then
  echo "web_browser: no table code is found by its names in kestora-table.wasm" >&2
  exit 1
fi
linked=$(strings "$source/build-web/sized/kestora.wasm" | grep -Eo "$table_code" | grep -v '^kestora::TableRole::' |
  sort -u | tr '\n' ' ')
if [ -n "$linked" ]; then
  echo "web_browser: the page's own program, which plays alone, links table code: $linked" >&2
  exit 1
fi

cd "$source/tests/web"
if [ ! -f node_modules/playwright-core/package.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
export KESTORA_HEADLESS="$build/kestora-headless" KESTORA_SOURCE="$source" KESTORA_TEST_SEED="$seed"
KESTORA_WEB="$source/build-web/site" node --test --test-concurrency=1 --test-reporter=spec \
  web.test.mjs page.test.mjs table.test.mjs
