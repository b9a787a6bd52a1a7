#!/usr/bin/env bash
# Starts the real orvana under Xvfb with a window manager (openbox) and uses
# it as a person would: the menu bar by keyboard, then the title bar's
# double click to maximise the window and to restore it. Checks screenshots
# of the window: the grown window shows the circle at the described scale
# about the surface's middle, and the restored one the described picture.
# Needs the Debian packages xvfb, xauth, imagemagick, x11-utils, xdotool and
# openbox.
# Usage: menu_and_maximise_test.sh ORVANA CHECKER OUTPUT_DIR
set -euo pipefail

if [ "${1:-}" != "--inside-x" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 ORVANA CHECKER OUTPUT_DIR" >&2; exit 2; }
  mkdir -p "$3"
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" --inside-x "$@"
fi
shift
orvana=$1 checker=$2 out=$3
log="$out/orvana.log"
rm -f "$out"/*.png

openbox >"$out/openbox.log" 2>&1 &
wm=$!
sleep 1
QT_QPA_PLATFORM=xcb "$orvana" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" "$wm" 2>/dev/null || true' EXIT

fail() {
  echo "e2e: $*" >&2
  exit 1
}

# Runs the command again and again for up to 30 seconds, until it succeeds.
wait_for() {
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || { echo "orvana ended early:" >&2; cat "$log" >&2; exit 1; }
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

shot() { import -window "$window" "$out/$1.png"; }
check() { "$checker" "$@" 2>&1; }
shot_shows() { shot "$1" && "$checker" "$2" "$out/$1.png"; }
# The picture stays as it is for longer than the drawing's half-second
# refresh: no drawing runs.
settled() { shot "$1" && sleep 0.7 && shot "$1-later" && "$checker" same "$out/$1.png" "$out/$1-later.png"; }
settled_anew() { settled "$1" && "$checker" differ "$out/$2.png" "$out/$1.png"; }
width_of() { identify -format %w "$out/$1.png"; }
grown() { shot "$1" && [ "$(width_of "$1")" -gt 1004 ] && sleep 0.7 && shot "$1" && "$checker" grown "$out/$1.png" "$menu"; }
# "Achsen beschriften", the last entry of the menu "Ansicht", by keyboard.
axis_labels_from_menu() {
  xdotool key alt+a
  sleep 0.7
  import -window root "$out/$1.png"
  xdotool key Up Return
}
# The window manager's title bar lies just above the client area.
double_click_title() {
  local x y
  x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  xdotool mousemove $((x + 200)) $((y - 8)) click --repeat 2 --delay 100 1
}

wait_for xwininfo -name Orvana || fail "no window named Orvana within 30 seconds"
window=$(xdotool search --onlyvisible --name '^Orvana$' | head -1)
wait_for shot_shows first circle || { check circle "$out/first.png"; fail "no complete first drawing"; }
menu=$(($(identify -format %h "$out/first.png") - 707))
echo "first drawing checked below a menu bar of $menu pixels: $out/first.png"

xdotool windowactivate --sync "$window" || true
axis_labels_from_menu menu-bar-screen
wait_for settled_anew labelled first || fail "Ansicht > Achsen beschriften drew no labels"
axis_labels_from_menu menu-bar-again-screen
wait_for settled_anew unlabelled labelled || fail "Achsen beschriften did not switch the labels off"
check same "$out/first.png" "$out/unlabelled.png" || fail "without labels the picture is not the first one"
echo "menu bar used: $out/menu-bar-screen.png, $out/labelled.png"

double_click_title
wait_for grown maximised || { check grown "$out/maximised.png" "$menu"; fail "the window did not maximise as it should"; }
import -window root "$out/maximised-screen.png"
echo "maximised: $out/maximised.png"

double_click_title
wait_for shot_shows restored circle || { check circle "$out/restored.png"; fail "the restored window is not the described one"; }
wait_for settled restored || fail "the restored window kept drawing"
check same "$out/first.png" "$out/restored.png" || fail "the restored picture differs from the first"
echo "restored to the described picture: $out/restored.png"
