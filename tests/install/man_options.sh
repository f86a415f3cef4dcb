#!/usr/bin/env bash
# Each program's manual page lists the options its --help lists, no more and
# no fewer: the flags in the first line of every .TP entry of the page's
# OPTIONS section against the flag column of --help.
#   man_options.sh MAN_DIR PROGRAM...     (the page is MAN_DIR/NAME.6)
set -euo pipefail
man_dir=$1
shift
faults=0

# Words that start with - or -- after the start of the text, a blank or a quote.
flags_in() { { grep -oE '(^|[[:space:]"])--?[a-z][a-z0-9-]*' || true; } | sed -E 's/^[[:space:]"]//' | sort -u; }

for program in "$@"; do
  name=$(basename "$program")
  page="$man_dir/$name.6"
  if [ ! -f "$page" ]; then
    echo "$name: no manual page $page" >&2
    faults=$((faults + 1))
    continue
  fi
  from_page=$(awk '/^\.SH / { in_options = ($2 == "OPTIONS") } in_options && take { print; take = 0 }
                   in_options && /^\.TP/ { take = 1 }' "$page" |
              sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' -e 's/\\c//g' | flags_in)
  if ! help=$("$program" --help 2>&1); then
    echo "$name: --help failed: $help" >&2
    faults=$((faults + 1))
    continue
  fi
  from_help=$(printf '%s\n' "$help" | { grep -E '^  -' || true; } | sed -E 's/^  //; s/  .*//' | flags_in)
  if [ -z "$from_help" ]; then
    echo "$name: --help lists no options" >&2
    faults=$((faults + 1))
  elif [ "$from_page" != "$from_help" ]; then
    echo "$name: $page and --help list different options (< page, > --help):" >&2
    diff <(printf '%s\n' "$from_page") <(printf '%s\n' "$from_help") | grep '^[<>]' >&2 || true
    faults=$((faults + 1))
  fi
done
[ "$faults" -eq 0 ] || { echo "man_options: $faults program(s) differ from their page" >&2; exit 1; }
echo "man_options: $# programs, each page lists the options of its --help"
