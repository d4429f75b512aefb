#!/bin/sh
# The browser build in headless Chromium: builds the page into build-web/ (incremental), installs
# playwright-core into tests/web/ when missing, and runs tests/web/*.test.mjs against it, with the
# headless runner of the native build to compare with.
# Usage: web_browser.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)

for tool in emcmake chromium node npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "web_browser: $tool is missing (scripts/install-deps installs emscripten and chromium;" \
      "node and npm come with the machine)" >&2
    exit 1
  fi
done

make -C "$source" --no-print-directory web >/dev/null

cd "$source/tests/web"
if [ ! -f node_modules/playwright-core/package.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
KESTORA_WEB="$source/build-web" KESTORA_HEADLESS="$build/kestora-headless" \
  KESTORA_SOURCE="$source" exec node --test --test-reporter=spec web.test.mjs
