#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the man pages through the
# validators a distribution runs on them.
#   validate.sh SOURCE_DIR
set -euo pipefail
src=$1
faults=0
need() { command -v "$1" >/dev/null || { echo "validate: $1 is missing (Debian package $2)" >&2; exit 1; }; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need man man-db

desktop-file-validate "$src/dist/zeltox.desktop" || faults=$((faults + 1))
appstreamcli validate --no-net "$src/dist/zeltox.metainfo.xml" || faults=$((faults + 1))
for page in "$src"/man/*.6; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:" >&2
    echo "$warnings" >&2
    faults=$((faults + 1))
  fi
done
[ "$faults" -eq 0 ] || { echo "validate: $faults file(s) failed" >&2; exit 1; }
echo "validate: desktop entry, metainfo and $(ls "$src"/man/*.6 | wc -l) man pages pass"
