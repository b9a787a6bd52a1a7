#!/usr/bin/env bash
# "orvana FILE", as the desktop entry runs it on a double-click on a work
# file: the window starts with the file's work and draws it (a parabola
# where the start would draw the circle). Needs xvfb, xauth, imagemagick,
# x11-utils and xdotool, as screenshot_test.sh does.
# Usage: open_file_test.sh ORVANA CHECKER OUTPUT_DIR
set -euo pipefail

if [ "${1:-}" != "--inside-x" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 ORVANA CHECKER OUTPUT_DIR" >&2; exit 2; }
  mkdir -p "$3"
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" --inside-x "$@"
fi
shift
orvana=$1 checker=$2 out=$3
work="$out/parabel.orvana"
cat >"$work" <<'WORK'
{"format": "orvana-work", "version": 1, "name": "Parabel", "equation": "X*X-Y"}
WORK

QT_QPA_PLATFORM=xcb "$orvana" "$work" >"$out/open-file.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 150); do
  window=$(xdotool search --name '^Orvana$' | head -1 || true)
  if [ -n "$window" ] && import -window "$window" "$out/opened.png" 2>/dev/null &&
     "$checker" parabola "$out/opened.png" >/dev/null 2>&1; then
    echo "the work file was drawn: $out/opened.png"
    exit 0
  fi
  sleep 0.2
done
"$checker" parabola "$out/opened.png" >&2 || true
cat "$out/open-file.log" >&2
echo "e2e: orvana FILE did not draw the file's parabola" >&2
exit 1
