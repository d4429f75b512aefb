#!/bin/sh
# The .deb: built with CPack from this build, unpacked with dpkg -x into a scratch root, it holds
# the binary, the desktop entry with its launcher and icon, a fresh players file, the README and
# the licences, and depends on the SDL2 run-time package. The unpacked binary, with no display,
# exits 1 with its one line; the launcher first gives the user a game folder with a players file.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$scratch/cpack.log")"
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "no SDL2 run-time dependency"
dpkg -x "$deb" "$scratch/root"
for file in bin/kestora bin/kestora-desktop share/applications/kestora.desktop \
  share/icons/hicolor/scalable/apps/kestora.svg share/kestora/players.kst \
  share/doc/kestora/README.md share/doc/kestora/LICENSE share/doc/kestora/THIRD_PARTY_NOTICES.md; do
  [ -f "$scratch/root/usr/$file" ] || fail "the package lacks /usr/$file"
done
grep -q '^Exec=kestora-desktop$' "$scratch/root/usr/share/applications/kestora.desktop" ||
  fail "the desktop entry does not start the launcher"

no_display() {  # runs $1 with no display in the folder $2; checks exit 1 and the one line
  rc=0
  (cd "$2" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$scratch/home" \
    XDG_DATA_HOME= "$1" 2>"$scratch/stderr" </dev/null) || rc=$?
  [ "$rc" = 1 ] || fail "$1 with no display: exit code $rc, not 1"
  [ "$(wc -l <"$scratch/stderr")" = 1 ] && grep -q "cannot open the game window" "$scratch/stderr" ||
    fail "$1 with no display: $(cat "$scratch/stderr")"
}
mkdir -p "$scratch/folder" "$scratch/home"
no_display "$scratch/root/usr/bin/kestora" "$scratch/folder"
no_display "$scratch/root/usr/bin/kestora-desktop" "$scratch/folder"
cmp -s "$src/data/players.kst" "$scratch/home/.local/share/kestora/players.kst" ||
  fail "the launcher did not create the game folder with a fresh players file"
echo "package: $(basename "$deb") holds every file; its binary exits 1 with no display"
