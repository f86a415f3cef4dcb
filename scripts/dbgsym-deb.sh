#!/usr/bin/env bash
# Turns the debug-symbol package CPack makes (a .ddeb) into the -dbgsym
# .deb Debian's tools expect: CPack lists its build directory's paths in
# md5sums, and the package carries no documentation. Rebuilt here with the
# md5sums of its own files, the symbol files not executable, and its
# documentation directory a link to the game's (its Depends names the
# game at this very version, so the link always has a target).
#   scripts/dbgsym-deb.sh IN.ddeb OUT.deb
set -euo pipefail
in=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg-deb -R "$in" "$root"
main=$(sed -n 's/^Package: \(.*\)-dbgsym$/\1/p' "$root/DEBIAN/control")
[ -n "$main" ] || { echo "dbgsym-deb: $in is no -dbgsym package" >&2; exit 1; }
sed -i '/^Package-Type: /d' "$root/DEBIAN/control"
find "$root/usr/lib/debug" -type f -name '*.debug' -exec chmod 0644 {} +
mkdir -p "$root/usr/share/doc"
ln -s "$main" "$root/usr/share/doc/$main-dbgsym"
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k 2) >"$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$root" "$out" >/dev/null
