#!/usr/bin/env bash
# Starts the real orvana under Xvfb, waits for its first drawing and checks a
# screenshot of the window. Needs the Debian packages xvfb, xauth,
# imagemagick (import) and x11-utils (xwininfo).
# Usage: screenshot_test.sh ORVANA CHECKER OUTPUT_DIR
set -euo pipefail

if [ "${1:-}" != "--inside-x" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 ORVANA CHECKER OUTPUT_DIR" >&2; exit 2; }
  mkdir -p "$3"
  # No window manager: the window's client area is exactly what import sees.
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" --inside-x "$@"
fi
shift
orvana=$1 checker=$2 out=$3
shot="$out/orvana-screenshot.png"
log="$out/orvana.log"
rm -f "$shot"

# The window needs the X server, whatever platform the caller chose.
QT_QPA_PLATFORM=xcb "$orvana" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The first drawing is done when the whole circle is on the screen; a
# drawing in progress shows only part of it.
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || { echo "orvana ended early:" >&2; cat "$log" >&2; exit 1; }
  # import waits for a click when the window is not there yet; ask first.
  if xwininfo -name Orvana >/dev/null 2>&1 && import -window Orvana "$shot" 2>/dev/null &&
     "$checker" "$shot" 2>/dev/null; then
    echo "screenshot checked: $shot"
    exit 0
  fi
  sleep 0.2
done
echo "no complete first drawing within 30 seconds; last screenshot: $shot" >&2
[ -f "$shot" ] && "$checker" "$shot"
exit 1
