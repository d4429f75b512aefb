#!/bin/sh
# The layers of src/ only point down: every #include "folder/file.h" of a source file names its own
# folder or one its folder may use (the table below, the picture of docs/architecture.md), and
# only the window and browser backends and their mains include SDL or emscripten; the files the
# page compiles without unwinding never see the machine.
# Usage: layers.sh BUILD_DIR SOURCE_DIR
set -u

source=$2
. "$source/tests/scripts/lib/common.sh"
failures=0
web_cmake=$(cd "$source" && pwd)/cmake/web.cmake

# The folders each folder may include, besides itself.
may_use() {
  case $1 in
    util | qr) echo "" ;;
    platform) echo "util" ;;
    platform/raster | platform/storage | platform/timing | platform/sound) echo "platform util" ;;
    platform/speech) echo "platform/raster platform util" ;;
    platform/sdl) echo "qr platform/raster platform/storage platform/speech platform/timing platform/sound platform util" ;;
    platform/headless | platform/web)
      echo "platform/raster platform/storage platform/speech platform/timing platform/sound platform util"
      ;;
    run) echo "platform util" ;;
    records | game | screens) echo "run platform util" ;;
    tote) echo "game run platform util" ;;
    betting) echo "tote records game run platform util" ;;
    table) echo "wire platform/raster platform/storage platform/speech platform/timing platform/sound platform util" ;;
    wire) echo "platform/storage" ;;
    server) echo "wire platform/storage qr" ;;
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

# The few files the page's program compiles without unwinding must never have a RunEnd thrown
# through them: neither they nor any header they include (followed through src/) may see the
# machine, whose calls are what throw it.
project_includes() {
  sed -n 's/^#include "\([^"]*\)".*/\1/p' "$1"
}
sees_the_machine() {
  seen=" $1 "
  todo=$1
  while [ -n "$todo" ]; do
    set -- $todo
    todo=""
    for header; do
      for included in $(project_includes "$header"); do
        [ "$included" = platform/machine.h ] && return 0
        case $seen in *" $included "*) continue ;; esac
        [ -f "$included" ] || continue
        seen="$seen$included "
        todo="$todo $included"
      done
    done
  done
  return 1
}
no_unwind=$(awk '/set_source_files_properties\(/ { block = "" } { block = block " " $0 }
  /COMPILE_OPTIONS -fno-exceptions/ { print block }' "$web_cmake" |
  grep -o 'src/[^ )]*\.cpp' | sed 's|^src/||')
for file in $no_unwind; do
  if sees_the_machine "$file"; then
    echo "layers: $file is compiled without unwinding for the page but sees platform/machine.h" >&2
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "layers: every include points down"
