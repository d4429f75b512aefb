#!/bin/sh
# The layers of src/ only point down: every #include "folder/file.h" of a source file names its own
# folder or one its folder may use (the table below, the picture of docs/architecture.md), and
# only the window and browser backends and their mains include SDL or emscripten.
# Usage: layers.sh BUILD_DIR SOURCE_DIR
set -u

source=$2
. "$source/tests/scripts/lib/common.sh"
failures=0

# The folders each folder may include, besides itself.
may_use() {
  case $1 in
    util) echo "" ;;
    platform) echo "util" ;;
    platform/raster | platform/storage | platform/timing | platform/sound) echo "platform util" ;;
    platform/speech) echo "platform/raster platform util" ;;
    platform/sdl | platform/headless | platform/web)
      echo "platform/raster platform/storage platform/speech platform/timing platform/sound platform util"
      ;;
    run) echo "platform util" ;;
    records | game | screens) echo "run platform util" ;;
    tote) echo "game run platform util" ;;
    betting) echo "tote records game run platform util" ;;
    table) echo "wire platform/raster platform/storage platform/speech platform/timing platform/sound platform util" ;;
    wire) echo "platform/storage" ;;
    server) echo "wire platform/storage" ;;
    app) echo "*" ;;
    *) echo "unknown" ;;
  esac
}

cd "$source/src" || exit 1
for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
  folder=$(dirname "$file")
  allowed=$(may_use "$folder")
  if [ "$allowed" = unknown ]; then
    echo "layers: $file is in a folder with no place in the layers: $folder" >&2
    failures=$((failures + 1))
    continue
  fi
  for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
    to=$(dirname "$included")
    [ "$to" = "$folder" ] || [ "$allowed" = "*" ] && continue
    case " $allowed " in
      *" $to "*) ;;
      *)
        echo "layers: $file includes $included, but $folder may use only: ${allowed:-itself}" >&2
        failures=$((failures + 1))
        ;;
    esac
  done
  if grep -q '^#include <\(SDL\|emscripten\)' "$file"; then
    case $folder in
      platform/sdl | platform/web | app) ;;
      *)
        echo "layers: $file includes SDL or emscripten outside a backend" >&2
        failures=$((failures + 1))
        ;;
    esac
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "layers: every include points down"
