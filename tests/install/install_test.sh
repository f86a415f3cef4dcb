#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, then runs the installed
# runner from another directory with only --data pointing at the installed
# data set and HOME set to a fresh folder: the high-score table it writes
# must land in the user directory, and nothing may be written anywhere else.
#   install_test.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1
cmake=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zeltox-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

stage=$work/stage
DESTDIR=$stage "$cmake" --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"

expected=(
  usr/bin/zeltox-forge usr/bin/zeltox-headless
  usr/share/zeltox/Z88.FNT usr/share/zeltox/ZARORI0.PIC usr/share/zeltox/SCT.DAT
  usr/share/zeltox/VIDUVI.LEV usr/share/zeltox/QUENDA.DAT
  usr/share/applications/zeltox.desktop usr/share/metainfo/org.example.zeltox.metainfo.xml
  usr/share/man/man6/zeltox.6.gz usr/share/man/man6/zeltox-forge.6.gz usr/share/man/man6/zeltox-headless.6.gz
  usr/share/man/man6/zeltox-levels.6.gz
  usr/share/doc/zeltox/copyright usr/share/doc/zeltox/changelog.gz usr/share/doc/zeltox/README.md
)
[ -x "$build/zeltox" ] && expected+=(usr/games/zeltox)
if [ -d "$build/data/icons" ]; then
  for size in 16 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/zeltox.png"); done
fi
for f in "${expected[@]}"; do
  [ -f "$stage/$f" ] || fail "not installed: /$f"
done

# Manual pages are installed compressed; each one must still be a page.
for page in "$stage"/usr/share/man/man*/*; do
  case $page in *.gz) ;; *) fail "a manual page installed uncompressed: ${page#"$stage"}" ;; esac
  gzip -dc "$page" | grep -q '^\.TH ' || fail "not a manual page once unpacked: ${page#"$stage"}"
done

# The changelog as dpkg reads it, its version the build's.
gzip -dc "$stage/usr/share/doc/zeltox/changelog.gz" >"$work/changelog"
if command -v dpkg-parsechangelog >/dev/null; then
  logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "dpkg-parsechangelog cannot read the changelog"
  built=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  [ "$logged" = "$built" ] || fail "the changelog's version is $logged, the build's $built"
fi

# The menu starts the game by its installed path, whatever the menu's PATH.
exec_line=$(sed -n 's/^Exec=//p' "$stage/usr/share/applications/zeltox.desktop")
[ "$exec_line" = /usr/games/zeltox ] || fail "the installed desktop entry's Exec is '$exec_line'"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$stage/usr/share/applications/zeltox.desktop" 2>&1) || fail "desktop-file-validate: $out"
fi

# The installed tree as AppStream reads it: the metainfo under its id, the
# desktop entry it launches.
if command -v appstreamcli >/dev/null; then
  tree=$(appstreamcli validate-tree --no-net "$stage" 2>&1) || fail "appstreamcli validate-tree: $tree"
fi

snapshot() { (cd "$stage" && find . -type f -exec md5sum {} + | sort); }
before=$(snapshot)

mkdir -p "$work/home" "$work/elsewhere" "$work/out"
# Title, quit, the high-score table: clear it (a write), leave, the farewell.
printf 'click 250 165\nclick 100 180\nclick 100 100\nclick 200 180\nclick 1 1\n' >"$work/out/game.script"
status=0
(cd "$work/elsewhere" && env -i HOME="$work/home" PATH=/usr/bin:/bin \
  "$stage/usr/bin/zeltox-headless" --data "$stage/usr/share/zeltox" \
  --script "$work/out/game.script" --trace "$work/out/trace.txt" 2>"$work/out/stderr.txt") || status=$?
[ "$status" -eq 0 ] || fail "the installed runner ended with status $status: $(cat "$work/out/stderr.txt")"
grep -q " write QUENDA.DAT 209$" "$work/out/trace.txt" || fail "the game wrote no high-score table"

table=$work/home/.local/share/zeltox/QUENDA.DAT
[ -f "$table" ] || fail "no QUENDA.DAT in the user directory"
written=$(cd "$work/home" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$written" = "./.local ./.local/share ./.local/share/zeltox ./.local/share/zeltox/QUENDA.DAT " ] ||
  fail "unexpected files in HOME: $written"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files written into the working directory: $(ls -A "$work/elsewhere")"
[ "$(snapshot)" = "$before" ] || fail "the installed tree changed"

# The windowed game, installed, with no display: one clear line, status 1.
if [ -x "$stage/usr/games/zeltox" ]; then
  status=0
  (cd "$work/elsewhere" && env -i HOME="$work/home" PATH=/usr/bin:/bin \
    "$stage/usr/games/zeltox" --data "$stage/usr/share/zeltox" >"$work/out/game.out" 2>"$work/out/game.err") || status=$?
  [ "$status" -eq 1 ] || fail "zeltox without a display ended with status $status"
  grep -q "^zeltox: no display" "$work/out/game.err" || fail "zeltox without a display said: $(cat "$work/out/game.err")"
fi
echo "install test: $(echo "${expected[@]}" | wc -w) files installed; the table went to the user directory only"
