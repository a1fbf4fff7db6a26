#!/usr/bin/env bash
# `make install-files` (what `make install` runs after building) lays the programs, the movie
# module, the man pages, the desktop entry and the icons out under DESTDIR/PREFIX, and
# `make uninstall` removes exactly them. Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/tsumugi-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make -s -C "$source_dir" install-files BUILD="$build_dir" DESTDIR="$root" PREFIX=/opt/tsumugi
prefix=$root/opt/tsumugi
for program in tsumugi tsumugi-tool; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed as a program"
  "$prefix/bin/$program" --version | grep -q "^$program " || fail "bin/$program does not run"
done
# FFmpeg stays out of the programs' start: only the movie module, found from bin/, loads it.
for program in tsumugi tsumugi-tool; do
  if ldd "$prefix/bin/$program" | grep libavcodec >/dev/null; then
    fail "bin/$program loads FFmpeg at start"
  fi
done
"$prefix/bin/tsumugi-tool" movie "$build_dir/desktop/icons/32.png" -o "$root/clip.mpg" >/dev/null ||
  fail "the installed tool finds no movie module"
[ -s "$root/clip.mpg" ] || fail "the installed tool wrote no movie"
rm "$root/clip.mpg"
for page in share/man/man6/tsumugi.6 share/man/man1/tsumugi-tool.1; do
  head -1 "$prefix/$page" | grep -q '^\.TH ' || fail "$page is not a man page"
done
grep -q '^Exec=tsumugi %f$' "$prefix/share/applications/tsumugi.desktop" ||
  fail "the desktop entry does not start tsumugi"
grep -q '^Icon=tsumugi$' "$prefix/share/applications/tsumugi.desktop" ||
  fail "the desktop entry names no icon"
for size in 32 64 128; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tsumugi.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG signature, then the width and height of the IHDR chunk as 32-bit big-endian.
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the ${size}x${size} icon is no PNG"
  [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ] ||
    fail "the ${size}x${size} icon has another size"
done
echo "keep me" >"$prefix/share/applications/other.desktop"

make -s -C "$source_dir" uninstall DESTDIR="$root" PREFIX=/opt/tsumugi
left=$(cd "$root" && find . -type f | sort)
[ "$left" = "./opt/tsumugi/share/applications/other.desktop" ] ||
  fail "uninstall left or removed the wrong files: $left"
echo "install and uninstall laid out and removed every file"
