#!/usr/bin/env bash
# Unpacks the source of Debian's adplug package into OUT_DIR: the wasm
# build compiles its OPL emulator from there (it is never copied into the
# repository). apt reads a private source list made from the system's own
# Debian entries with deb-src in place of deb, so the system's apt setup
# stays as it is.
#   scripts/adplug-source.sh OUT_DIR
set -euo pipefail

out=$1
[ -f "$out/src/nukedopl.c" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/get"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -q debian-archive-keyring "$f" || continue
  sed 's/^Types: deb$/Types: deb-src/' "$f" > "$work/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$work/parts/system.list" || true
fi
opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
      -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
apt-get "${opts[@]}" update -qq
(cd "$work/get" && apt-get "${opts[@]}" source -qq --download-only adplug)
mkdir -p "$out"
tar xf "$work"/get/adplug_*.orig.tar.* -C "$out" --strip-components=1
[ -f "$out/src/nukedopl.c" ] || { echo "adplug-source: no src/nukedopl.c in the source package" >&2; exit 1; }
