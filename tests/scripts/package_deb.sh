#!/bin/sh
# The .deb: built with CPack from this build, it is clean under lintian (no error, warning or
# informational tag), its changelog names the package's version, and, unpacked with dpkg -x into
# a scratch root, it holds the programs, the desktop entry with its launcher and icon, a fresh
# players file, the docs and the copyright file, and depends on the SDL2 and libqrencode run-time packages. The
# unpacked binary, with no display, exits 1 with its one line; the launcher first gives the user a
# game folder with a players file.
set -eu
build=$1
src=$2
. "$src/tests/scripts/lib/xvfb.sh"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$scratch/cpack.log")"
deb=$(ls "$scratch"/out/*.deb)
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps test)"
# lintian warns on stderr when it runs as root; its findings are on stdout.
lintian --info --fail-on error,warning,info "$deb" >"$scratch/lintian" 2>/dev/null ||
  fail "lintian finds fault with the package:
$(cat "$scratch/lintian")"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "no SDL2 run-time dependency"
dpkg-deb -f "$deb" Depends | grep -q "libqrencode4" || fail "no libqrencode run-time dependency"
dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
for file in games/kestora games/kestora-headless games/kestora-desktop \
  share/applications/kestora.desktop share/icons/hicolor/scalable/apps/kestora.svg \
  share/kestora/players.kst share/man/man6/kestora.6.gz share/doc/kestora/README.md \
  share/doc/kestora/how-it-plays.md share/doc/kestora/copyright \
  share/doc/kestora/THIRD_PARTY_NOTICES.md share/doc/kestora/changelog.gz; do
  [ -f "$usr/$file" ] || fail "the package lacks /usr/$file"
done
grep -q '^Exec=kestora-desktop$' "$usr/share/applications/kestora.desktop" ||
  fail "the desktop entry does not start the launcher"
zcat "$usr/share/doc/kestora/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
  fail "the changelog's last entry is not for version $(dpkg-deb -f "$deb" Version)"

no_display() {  # runs $1 with no display in the folder $2; checks exit 1 and the one line
  rc=0
  (cd "$2" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$scratch/home" \
    XDG_DATA_HOME= "$1" 2>"$scratch/stderr" </dev/null) || rc=$?
  [ "$rc" = 1 ] || fail "$1 with no display: exit code $rc, not 1"
  [ "$(wc -l <"$scratch/stderr")" = 1 ] && grep -q "cannot open the game window" "$scratch/stderr" ||
    fail "$1 with no display: $(cat "$scratch/stderr")"
}
mkdir -p "$scratch/folder" "$scratch/home"
no_display "$usr/games/kestora" "$scratch/folder"
no_display "$usr/games/kestora-desktop" "$scratch/folder"
cmp -s "$src/data/players.kst" "$scratch/home/.local/share/kestora/players.kst" ||
  fail "the launcher did not create the game folder with a fresh players file"
echo "package: $(basename "$deb") is lintian-clean and holds every file; its binary exits 1 with no display"
