#!/usr/bin/env bash
# Installs the Debian package into a fresh minimal root of this machine's
# Debian release, made with mmdebstrap from this machine's own apt sources,
# and checks it there as a player meets it: the dependencies apt pulls in,
# the flags, the data search, the window under Xvfb started as
# /usr/games/zeltox from another directory and from the desktop entry, F12,
# high scores kept in the user directory across runs, the no-data message,
# the validators, and a clean removal. Before that, on this machine: lintian
# on the package and its -dbgsym beside it (a tag not listed as known is a
# fault), the hardening of every program and its detached debug symbols.
# Needs root and the package mirror; takes a few minutes.
#
#   scripts/check-deb-fresh.sh [PACKAGE.deb]     (default: make deb, then build/zeltox_*.deb)
#
# KEEP=1 leaves the root in place for a look afterwards.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != "--inside" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "check-deb-fresh: needs root (mmdebstrap, chroot, mounts)" >&2; exit 2; }
  command -v mmdebstrap >/dev/null || apt-get install -y mmdebstrap >/dev/null
  deb=${1:-}
  if [ -z "$deb" ]; then
    make -C "$here" deb >/dev/null
    deb=$(ls -t "$here"/build/zeltox_*.deb | head -1)
  fi
  deb=$(realpath "$deb")
  # Host tools for the package's own checks: lintian, and hardening-check
  # (devscripts) for the flags the programs were built with.
  for tool in lintian:lintian hardening-check:devscripts; do
    command -v "${tool%%:*}" >/dev/null ||
      apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${tool#*:}" >/dev/null 2>&1 || true
  done
  . /etc/os-release
  codename=$VERSION_CODENAME

  work=$(mktemp -d /var/tmp/zeltox-fresh-XXXXXX)
  # The Debian entries of this machine's sources (its other repositories
  # are left out): one-line lists and deb822 stanzas naming the release.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && grep -E "^deb[[:space:]].*[[:space:]]$codename(-[a-z]+)?[[:space:]]" "$f" || true
  done >"$work/host.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk -v c="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
      $0 ~ ("Suites:[^\n]*[[:space:]]" c "([[:space:]]|-|$)") { print }' "$f"
  done >"$work/host.sources"
  mirrors=()
  [ -s "$work/host.list" ] && mirrors+=("$work/host.list")
  [ -s "$work/host.sources" ] && mirrors+=("$work/host.sources")
  [ "${#mirrors[@]}" -gt 0 ] || { echo "check-deb-fresh: no $codename entries in /etc/apt" >&2; exit 2; }
  # The host's own apt options that decide whether its mirror is usable.
  aptopts=()
  while read -r line; do aptopts+=(--aptopt="$line"); done < <(apt-config dump Acquire::Check-Valid-Until)

  start=$(date +%s)
  echo "== a fresh $PRETTY_NAME root (mmdebstrap --variant=apt) in $work/root"
  mmdebstrap --quiet --variant=apt "${aptopts[@]}" "$codename" "$work/root" "${mirrors[@]}"
  status=0
  unshare --mount --propagation private "$0" --inside "$work/root" "$deb" || status=$?
  if [ "${KEEP:-0}" = 1 ]; then
    echo "the root stays in $work/root"
  else
    # The mounts lived in the namespace of the inner run, gone with it;
    # --one-file-system keeps rm on the root's own files even so.
    rm -rf --one-file-system "$work"
  fi
  echo "check-deb-fresh: $(( $(date +%s) - start )) s in all"
  exit "$status"
fi

# ---- inside a private mount namespace: $2 is the root, $3 the package ----
root=$2
deb=$3
passes=0
faults=0
pass() { passes=$((passes + 1)); echo "  ok    $*"; }
fault() { faults=$((faults + 1)); echo "  FAULT $*"; }
check() {  # DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if out=$("$@" 2>&1); then pass "$what"; else fault "$what"; [ -z "$out" ] || echo "$out" | sed 's/^/        /' | head -20; fi
}

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
mount -t tmpfs tmpfs "$root/run"
cp /etc/resolv.conf "$root/etc/resolv.conf"

xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # Games still running in the root end with it.
  for p in $(pgrep -x zeltox 2>/dev/null); do
    [ "$(readlink "/proc/$p/root")" = "$root" ] && kill "$p" 2>/dev/null
  done
  true
}
trap cleanup EXIT

# As root inside the root, and as the player (uid 1000, home /home/player).
as_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive bash -c "$1"; }
# The player's PATH is the one Debian gives a login shell, /usr/games
# included; a desktop menu's may have no games on it (see the entry below).
player_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
as_player() {
  chroot --userspec=1000:1000 "$root" env -i PATH=$player_path HOME=/home/player LC_ALL=C.UTF-8 \
    ${display:+DISPLAY=$display} bash -c "cd /home/player/elsewhere && $1"
}
echo 'player:x:1000:1000:Player,,,:/home/player:/bin/bash' >>"$root/etc/passwd"
echo 'player:x:1000:' >>"$root/etc/group"
mkdir -p "$root/home/player/elsewhere" "$root/root/build"
chown -R 1000:1000 "$root/home/player"
cp "$deb" "$root/root/build/"
package=$(basename "$deb")
version=$(dpkg-deb -f "$deb" Version)
# The detached debug symbols, built beside the package.
dbgsym=$(dirname "$deb")/zeltox-dbgsym_${version}_$(dpkg-deb -f "$deb" Architecture).deb

echo "== lintian $package and its -dbgsym (on this machine)"
if command -v lintian >/dev/null; then
  # Known and left open (docs/packaging.md says why): the tools a level
  # maker or tester runs stay in /usr/bin beside the game in /usr/games.
  known='package-section-games-but-has-usr-bin'
  for p in "$deb" "$dbgsym"; do
    [ -f "$p" ] || { fault "no $(basename "$p") beside the package"; continue; }
    tags=$(lintian --tag-display-limit 0 "$p" 2>/dev/null | grep '^[EW]: ' || true)
    others=$(grep -Ev ": ($known)( |\$)" <<<"$tags" || true)
    [ -z "$others" ] && pass "lintian $(basename "$p"): no errors or warnings but the known ones" || fault "lintian: $others"
    grep -E ": ($known)( |\$)" <<<"$tags" | sed 's/^/        known: /' || true
  done
else
  fault "lintian did not install"
fi

echo "== the programs: hardened, stripped, their debug symbols in the -dbgsym"
mkdir -p "$root/root/unpacked/main" "$root/root/unpacked/dbgsym"
dpkg-deb -x "$deb" "$root/root/unpacked/main"
[ -f "$dbgsym" ] && dpkg-deb -x "$dbgsym" "$root/root/unpacked/dbgsym"
for f in $(find "$root/root/unpacked/main" -type f -perm -u+x | sort); do
  name=${f#"$root/root/unpacked/main"}
  # Control-flow protection is not among this release's hardening flags,
  # so it is not asked for (stack clash protection only reports).
  if command -v hardening-check >/dev/null; then
    check "$name: PIE, stack protector, fortify, relro, bind-now" \
      hardening-check --nocfprotection "$f"
  fi
  sections=$(readelf -S -W "$f")
  grep -Eq ' \.(symtab|debug_info) ' <<<"$sections" && fault "$name is not stripped" || pass "$name is stripped"
  id=$(readelf -n "$f" | sed -n 's/.*Build ID: //p')
  debug=$root/root/unpacked/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -n "$id" ] && [ -f "$debug" ] && readelf -S -W "$debug" 2>/dev/null | grep -q ' \.debug_info ' &&
    pass "$name: its symbols in the -dbgsym under its build id" || fault "$name: no debug symbols for build id '$id'"
done

echo "== apt-get install ./build/$package"
as_root 'apt-get update -qq' >/dev/null
before=$(as_root 'dpkg-query -W -f "\${Package}\n"' | sort)
as_root "cd /root && apt-get install -y -q ./build/$package" >"$root/root/install.log" 2>&1 ||
  { fault "apt-get install failed"; tail -20 "$root/root/install.log"; exit 1; }
after=$(as_root 'dpkg-query -W -f "\${Package}\n"' | sort)
pulled=$(comm -13 <(echo "$before") <(echo "$after") | grep -vx zeltox | tr '\n' ' ') || true
pass "installed zeltox $version with $(echo "$pulled" | wc -w) packages it pulled in"
echo "        ${pulled:0:600}$([ ${#pulled} -gt 600 ] && echo ...)"
binaries=$(as_root 'dpkg -L zeltox' | grep -E '^/usr/(bin|games)/.')
[ "$(grep -c '^/usr/games/' <<<"$binaries")" -eq 1 ] && grep -qx /usr/games/zeltox <<<"$binaries" &&
  pass "the game in /usr/games, the tools in /usr/bin: $(echo $binaries)" || fault "the programs are installed as: $(echo $binaries)"
if [ -f "$dbgsym" ]; then
  cp "$dbgsym" "$root/root/build/"
  as_root "cd /root && apt-get install -y -q ./build/$(basename "$dbgsym")" >>"$root/root/install.log" 2>&1 &&
    pass "$(basename "$dbgsym") installs beside it" || fault "$(basename "$dbgsym") did not install: $(tail -3 "$root/root/install.log")"
fi
for f in copyright changelog.gz README.md; do
  [ -f "$root/usr/share/doc/zeltox/$f" ] && pass "/usr/share/doc/zeltox/$f" || fault "no /usr/share/doc/zeltox/$f"
done
grep -q '^License: GPL-2+$' "$root/usr/share/doc/zeltox/copyright" && pass "the copyright file says GPL-2+" ||
  fault "the copyright file names no GPL-2+"
for b in $binaries; do
  check "ldd $b: every library found" as_root "! ldd $b | grep 'not found'"
done

echo "== flags, version, paths"
help=$(as_player 'zeltox --help' 2>&1) || fault "zeltox --help: $help"
# Every flag the parser knows, read from its option table.
settings=$here/src/platform/settings/settings.cpp
flags=$(grep -o '\.flag = "--[a-z-]*"' "$settings" | grep -o -- '--[a-z-]*' | sort -u)
[ "$(echo "$flags" | wc -l)" -ge 10 ] || fault "read only $(echo "$flags" | wc -l) flags from $settings"
missing=$(for f in $flags; do grep -q -- "^ *$f\b" <<<"$help" || echo "$f"; done | tr '\n' ' ')
[ -z "$missing" ] && pass "--help lists all $(echo "$flags" | wc -l) flags" || fault "--help leaves out: $missing"
# The manual page's source writes a hyphen as \-.
man_text=$(gzip -dc "$root/usr/share/man/man6/zeltox.6.gz" | sed 's/\\-/-/g')
unlisted=$(for f in $flags; do grep -q -- "$f\b" <<<"$man_text" || echo "$f"; done | tr '\n' ' ')
[ -z "$unlisted" ] && pass "zeltox(6) describes every flag" || fault "zeltox(6) leaves out: $unlisted"
said=$(as_player 'zeltox --version' 2>&1 || true)
[ "$said" = "zeltox $version" ] && pass "--version says $said" || fault "--version says '$said', the package is $version"
paths=$(as_player 'zeltox --print-paths' || true)
grep -qx 'data directory: /usr/share/zeltox' <<<"$paths" && pass "--print-paths chooses /usr/share/zeltox" ||
  fault "--print-paths: $paths"
grep -qx 'user directory: /home/player/.local/share/zeltox' <<<"$paths" && pass "the user directory is ~/.local/share/zeltox" ||
  fault "--print-paths: $paths"

echo "== no data set"
no_data() {  # DESCRIPTION COMMAND (as the player): one line on stderr naming the forge, status 1, no output
  local status=0
  as_player "$2 >/tmp/nodata.out 2>/tmp/nodata.err" || status=$?
  local err out
  err=$(cat "$root/tmp/nodata.err")
  out=$(cat "$root/tmp/nodata.out")
  if [ "$status" -eq 1 ] && [ "$(wc -l <"$root/tmp/nodata.err")" -eq 1 ] && grep -q 'zeltox-forge' <<<"$err" && [ -z "$out" ]; then
    pass "$1: status 1, one line"
  else
    fault "$1: status $status, stdout '$out', stderr: $err"
  fi
}
no_data "--data /nonexistent" 'zeltox --data /nonexistent'
no_data "ZELTOX_DATA=/nonexistent" 'ZELTOX_DATA=/nonexistent zeltox'
# The installed data hidden under an empty directory, no flags at all.
mount -t tmpfs -o ro tmpfs "$root/usr/share/zeltox"
no_data "/usr/share/zeltox empty" 'zeltox'
grep -q '/usr/share/zeltox' "$root/tmp/nodata.err" && pass "the message names /usr/share/zeltox" ||
  fault "the message does not name /usr/share/zeltox: $(cat "$root/tmp/nodata.err")"
umount "$root/usr/share/zeltox"
# What the message says to do works.
check "zeltox-forge DIR makes a data set that zeltox --data DIR chooses" as_player \
  'zeltox-forge /tmp/own-data >/dev/null && zeltox --data /tmp/own-data --print-paths | grep -qx "data directory: /tmp/own-data"'

echo "== the installed runner: a short game, twice, high scores in the user directory"
# A one-level set in the user directory (it shadows the installed one):
# level 0 of the installed set with a wide move limit, so its score enters
# the table, and the game ends after it.
as_player 'zeltox-levels export /usr/share/zeltox/VIDUVI.LEV | awk "/^level 1\$/ { exit } { print }" |
  sed "s/^limit .*/limit 20/" >/tmp/one.txt && mkdir -p ~/.local/share/zeltox &&
  zeltox-levels import /tmp/one.txt -o ~/.local/share/zeltox/VIDUVI.LEV &&
  zeltox-levels solve ~/.local/share/zeltox/VIDUVI.LEV --level 0 2>/dev/null | grep "^click" >/tmp/solution' ||
  fault "could not make the one-level set with the installed zeltox-levels"
for name in erster zweiter; do
  # Title, pass code, task, the solution, the result, the name, leave the
  # table, quit from the title, the table again, the farewell.
  { printf 'click 150 165\nclick 200 180\nclick 1 1\n'; cat "$root/tmp/solution"
    printf 'click 1 1\ntype %s\nkey 13\nclick 200 180\nclick 250 165\nclick 200 180\nclick 1 1\n' "$name"; } >"$root/tmp/game.script"
  status=0
  as_player 'zeltox-headless --data /usr/share/zeltox --script /tmp/game.script --trace /tmp/trace.txt' || status=$?
  [ "$status" -eq 0 ] && grep -q ' write QUENDA.DAT 209$' "$root/tmp/trace.txt" &&
    pass "game '$name': status 0, the table written" || fault "game '$name': status $status, $(grep write "$root/tmp/trace.txt")"
done
names=$(strings "$root/home/player/.local/share/zeltox/QUENDA.DAT" 2>/dev/null | sort -u | tr '\n' ' ')
[ "$names" = "ERSTER QUENDARIK ZWEITER " ] && pass "the second run kept the first one's entry: $names" ||
  fault "the table in the user directory holds: $names"
check "nothing written into the working directory" bash -c "[ -z \"\$(ls -A '$root/home/player/elsewhere')\" ]"
check "the installed data set is unchanged" as_root 'dpkg --verify zeltox'

echo "== the window"
status=0
as_player 'zeltox >/tmp/nodisplay.out 2>/tmp/nodisplay.err' || status=$?
[ "$status" -eq 1 ] && grep -q '^zeltox: no display' "$root/tmp/nodisplay.err" &&
  pass "with no display: status 1, '$(grep '^zeltox:' "$root/tmp/nodisplay.err")'" ||
  fault "with no display: status $status, $(cat "$root/tmp/nodisplay.err")"
grep -v '^zeltox:' "$root/tmp/nodisplay.err" | sed 's/^/        and on stderr from the libraries: /' || true
echo "   (installing xvfb, xdotool, x11-utils and the validators)"
as_root 'apt-get install -y -q --no-install-recommends xvfb xdotool x11-utils desktop-file-utils appstream man-db' >>"$root/root/install.log" 2>&1 ||
  { fault "the checking tools did not install"; tail -5 "$root/root/install.log"; exit 1; }
# A display number free here too: X's abstract sockets are shared with the host.
n=150
while [ -e "/tmp/.X$n-lock" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do n=$((n + 1)); done
display=:$n
chroot "$root" Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
x() { chroot "$root" env DISPLAY="$display" "$@"; }
for _ in $(seq 50); do x xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
window() { x xdotool search --onlyvisible --name '^Zeltox$' 2>/dev/null | tail -1; }
wait_window() {
  local w=""
  for _ in $(seq 100); do w=$(window) && [ -n "$w" ] && break; sleep 0.1; done
  echo "$w"
}
click() {  # X Y of the 320 x 200 picture in the 960 x 720 window
  x xdotool mousemove --window "$(window)" $(($1 * 3 + 1)) $(($2 * 18 / 5 + 1))
  sleep 0.3
  x xdotool mousedown 1
  sleep 0.15
  x xdotool mouseup 1
}
f12() {  # the new PNG's path, as the game printed it
  local lines
  lines=$(wc -l <"$root/tmp/window.out")
  x xdotool windowfocus --sync "$(window)" key F12
  for _ in $(seq 30); do
    [ "$(wc -l <"$root/tmp/window.out")" -gt "$lines" ] && break
    sleep 0.1
  done
  tail -n +$((lines + 1)) "$root/tmp/window.out" | head -1
}
# Pixels that differ between two indexed PNGs (their palette colours)
# outside the rectangles X,Y,W,H given, or a word on why they cannot be
# compared.
png_diff() {
  python3 - "$@" <<'EOF'
import struct, sys, zlib
def load(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    pos, idat, plte = 8, b'', b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR': w, h, depth, colour = struct.unpack('>IIBB', body[:10])
        if kind == b'PLTE': plte = body
        if kind == b'IDAT': idat += body
        pos += 12 + n
    assert depth == 8 and colour == 3, path + ': not 8-bit indexed'
    raw, rows, prev = zlib.decompress(idat), [], bytearray(w)
    for y in range(h):
        f, line = raw[y * (w + 1)], bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for i in range(w):
            a = line[i - 1] if i else 0
            b, c = prev[i], prev[i - 1] if i else 0
            p = a + b - c
            pred = [0, a, b, (a + b) // 2, a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c][f]
            line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return w, h, [[plte[3 * i:3 * i + 3] for i in r] for r in rows]
(w1, h1, a), (w2, h2, b) = load(sys.argv[1]), load(sys.argv[2])
assert (w1, h1) == (w2, h2), 'sizes differ'
rects = [tuple(map(int, r.split(','))) for r in sys.argv[3:]]
inside = lambda x, y: any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)
print(sum(a[y][x] != b[y][x] and not inside(x, y) for y in range(h1) for x in range(w1)))
EOF
}
png_size() { od -A n -t u1 -j 16 -N 8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 "x" $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }

: >"$root/tmp/window.out"
chroot --userspec=1000:1000 "$root" env -i PATH=$player_path HOME=/home/player LC_ALL=C.UTF-8 DISPLAY="$display" \
  bash -c 'cd /home/player/elsewhere && exec /usr/games/zeltox' >"$root/tmp/window.out" 2>"$root/tmp/window.err" &
game=$!
win=$(wait_window)
if [ -z "$win" ]; then
  fault "zeltox opened no window: $(cat "$root/tmp/window.err")"
else
  geometry=$(x xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "960x720" ] && pass "/usr/games/zeltox from /home/player/elsewhere: a 960x720 window" || fault "the window is $geometry"
  x xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (64 x 64)' && pass "the window's icon: the installed 64x64 one" ||
    fault "the window has no 64x64 icon: $(x xprop -id "$win" _NET_WM_ICON | head -1)"
  sleep 2
  shot=$(f12)
  if [ -n "$shot" ] && [ -f "$root$shot" ]; then
    pass "F12 wrote $shot"
    [ "$(dirname "$shot")" = /home/player/.local/share/zeltox ] && pass "into the user directory (no pictures directory set)" ||
      fault "F12 wrote outside the user directory: $shot"
    [ "$(png_size "$root$shot")" = 320x200 ] && [ "$(png_size "$root${shot%.png}-1280x960.png")" = 1280x960 ] &&
      pass "320x200 and its 1280x960 copy" || fault "sizes $(png_size "$root$shot"), $(png_size "$root${shot%.png}-1280x960.png")"
    # The title as the installed runner draws it: only the animation (the
    # strip at 78,100 and the tile at 218,100) and the 11x16 pointer, in
    # its own place in each, may differ.
    as_player 'mkdir -p /tmp/shots && printf "shot title\n" >/tmp/title.script &&
      zeltox-headless --data /usr/share/zeltox --user-dir /tmp/none --script /tmp/title.script --shots /tmp/shots' || true
    d=$(png_diff "$root$shot" "$root/tmp/shots/title.png" 78,100,31,25 218,100,31,24 2>&1) || true
    [[ "$d" =~ ^[0-9]+$ ]] && [ "$d" -le $((2 * 11 * 16)) ] &&
      pass "the window shows the title ($d pixels differ from the runner's outside the animation: the pointers)" ||
      fault "the window's picture is not the title: $d"
  else
    fault "F12 wrote nothing: stdout '$(cat "$root/tmp/window.out")', stderr: $(cat "$root/tmp/window.err")"
  fi
  # Quit from the title: the table shows the high scores of the user
  # directory; the runner draws the same screen from the same files.
  click 250 165
  sleep 2
  table=$(f12)
  printf 'click 250 165\nshot table\n' >"$root/tmp/table.script"
  as_player 'zeltox-headless --data /usr/share/zeltox --script /tmp/table.script --shots /tmp/shots' || true
  d=$(png_diff "$root$table" "$root/tmp/shots/table.png" 2>&1) || true
  [ "$d" = 0 ] && pass "the window's table is the user directory's (the runner's picture of it, pixel for pixel)" ||
    fault "the window's table differs from the runner's: $d"
  x xdotool key --window "$(window)" Escape >/dev/null 2>&1 || true
fi
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
sed 's/^/        the game'"'"'s stderr: /' "$root/tmp/window.err"

# XDG_PICTURES_DIR from the player's user-dirs.dirs.
mkdir -p "$root/home/player/.config" && echo 'XDG_PICTURES_DIR="$HOME/Bilder"' >"$root/home/player/.config/user-dirs.dirs"
chown -R 1000:1000 "$root/home/player/.config"
: >"$root/tmp/window.out"
chroot --userspec=1000:1000 "$root" env -i PATH=$player_path HOME=/home/player LC_ALL=C.UTF-8 DISPLAY="$display" \
  bash -c 'cd / && exec zeltox' >"$root/tmp/window.out" 2>"$root/tmp/window.err" &
game=$!
if [ -n "$(wait_window)" ]; then
  sleep 1
  shot=$(f12)
  [ "$(dirname "$shot")" = /home/player/Bilder/zeltox ] && [ -f "$root$shot" ] && pass "F12 with a pictures directory: $shot" ||
    fault "F12 with XDG_PICTURES_DIR=~/Bilder wrote '$shot'"
else
  fault "no window the second time: $(cat "$root/tmp/window.err")"
fi
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true

echo "== the desktop entry, icons, metainfo, manual pages"
desktop=$root/usr/share/applications/zeltox.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUick]//g')
[ "${exec_line%% *}" = /usr/games/zeltox ] && pass "the desktop entry starts /usr/games/zeltox" || fault "the desktop entry's Exec is '$exec_line'"
# As a menu started by the session manager runs it: no games on the PATH.
: >"$root/tmp/window.out"
chroot --userspec=1000:1000 "$root" env -i PATH=/usr/bin:/bin HOME=/home/player LC_ALL=C.UTF-8 DISPLAY="$display" \
  bash -c "cd / && exec $exec_line" >"$root/tmp/window.out" 2>"$root/tmp/window.err" &
game=$!
[ -n "$(wait_window)" ] && pass "the desktop entry's Exec ($exec_line) opens the window" ||
  fault "Exec=$exec_line opened no window: $(cat "$root/tmp/window.err")"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""

check "desktop-file-validate" as_root 'desktop-file-validate /usr/share/applications/zeltox.desktop'
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 64 128 256; do
  f=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -f "$f" ] && [ "$(png_size "$f")" = "${size}x$size" ] && pass "icon $icon at ${size}x$size" || fault "icon $f: $(png_size "$f" 2>/dev/null)"
done
metainfo=$(as_root 'dpkg -L zeltox' | grep '^/usr/share/metainfo/.*\.xml$' | head -1)
check "appstreamcli validate --no-net $metainfo" as_root "appstreamcli validate --no-net $metainfo"
check "appstreamcli validate-tree --no-net /" as_root 'appstreamcli validate-tree --no-net /'
launch=$(grep -o '<launchable type="desktop-id">[^<]*' "$root$metainfo" | sed 's/.*>//')
[ -f "$root/usr/share/applications/$launch" ] && pass "the metainfo launches $launch, installed" || fault "the metainfo's launchable '$launch' is not installed"
for page in $(as_root 'dpkg -L zeltox' | grep '^/usr/share/man/man[0-9]/.'); do
  check "man --warnings $page" as_root "out=\$(MANWIDTH=80 man --warnings -l $page 2>&1 >/dev/null); echo \"\$out\"; [ -z \"\$out\" ]"
done
# Each page is the one man finds by its name alone.
for page in $(as_root 'dpkg -L zeltox' | grep '^/usr/share/man/man[0-9]/.*\.gz$'); do
  name=$(basename "$page" | sed 's/\.[0-9]\.gz$//')
  check "man -w $name finds $page" as_root "[ \"\$(man -w $name)\" = $page ]"
done
# Every program has its page.
for b in $binaries; do
  ls "$root"/usr/share/man/man[0-9]/"$(basename "$b")".[0-9].gz >/dev/null 2>&1 && pass "$b has a manual page" || fault "$b has no manual page"
done

echo "== apt-get remove"
files=$(as_root 'dpkg -L zeltox' | while read -r p; do if [ -f "$root$p" ]; then echo "$p"; fi; done)
as_root 'apt-get remove -y -q zeltox' >>"$root/root/install.log" 2>&1 || fault "apt-get remove failed"
left=$(for p in $files; do if [ -e "$root$p" ]; then echo "$p"; fi; done | tr '\n' ' ')
[ -z "$left" ] && pass "apt-get remove took all $(echo "$files" | wc -l) files" || fault "left after removal: $left"
[ ! -e "$root/usr/share/zeltox" ] && pass "/usr/share/zeltox is gone" || fault "/usr/share/zeltox is still there"
check "dpkg knows no zeltox any more" as_root '! dpkg-query -W -f "\${db:Status-Status}" zeltox 2>/dev/null | grep -qv not-installed'
[ -f "$root/home/player/.local/share/zeltox/QUENDA.DAT" ] && pass "the player's high scores stay" || fault "the player's high scores went with the package"

echo "check-deb-fresh: $passes passed, $faults faults"
[ "$faults" -eq 0 ]
