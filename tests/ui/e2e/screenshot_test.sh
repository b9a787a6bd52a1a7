#!/usr/bin/env bash
# Starts the real orvana under Xvfb and uses it as a person would, through
# the X server: the first drawing, a window mapped over the surface, Ctrl+S
# with the pointer over the panel, the dialog "Funktionen und Konstanten…",
# the surface's menu, the equation field's hint, dragging, the wheel, the P
# slider and a work saved and reopened. Checks screenshots of the window. Needs the
# Debian packages xvfb, xauth, imagemagick (import), x11-utils (xwininfo,
# xmessage) and xdotool.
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
log="$out/orvana.log"
rm -f "$out"/*.png "$out"/*.orvana

# The window needs the X server, whatever platform the caller chose.
QT_QPA_PLATFORM=xcb "$orvana" >"$log" 2>&1 &
pid=$!
cover=""
trap 'kill "$pid" 2>/dev/null || true; [ -z "$cover" ] || kill "$cover" 2>/dev/null || true' EXIT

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

top_window() { xdotool search --name "^$1\$" | head -1; }
# The pointer to (X, Y) of the client area below the menu bar, whose
# height the first screenshot tells.
menu=0
move_to() {
  local x=$1 y=$2
  shift 2
  xdotool mousemove --window "$window" "$x" $((y + menu)) "$@"
}
shot() { import -window "$window" "$out/$1.png"; }
check() { "$checker" "$@" 2>&1; }
# NAME shows what MODE asks for.
shot_shows() { shot "$1" && "$checker" "$2" "$out/$1.png"; }
# The surface stays as it is for longer than the drawing's half-second
# refresh: no drawing runs.
settled() { shot "$1" && sleep 0.7 && shot "$1-later" && "$checker" same "$out/$1.png" "$out/$1-later.png"; }
# NAME is settled and not what OLD showed: a new drawing has ended.
settled_anew() { settled "$1" && "$checker" differ "$out/$2.png" "$out/$1.png"; }
# Types into the equation field, replacing its text.
type_equation() {
  move_to 896 79 click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
}

# The first drawing is done when the whole circle is on the screen.
wait_for xwininfo -name Orvana || fail "no window named Orvana within 30 seconds"
window=$(top_window Orvana)
wait_for shot_shows first circle || { check circle "$out/first.png"; fail "no complete first drawing"; }
menu=$(($(identify -format %h "$out/first.png") - 707))
echo "first drawing checked: $out/first.png"

# A finished picture survives a window mapped over the surface. Random
# numbers make every drawing of this equation differ, so a new drawing
# would show.
xdotool windowfocus "$window"
type_equation 'x*x+y*y-4-mcarlo(0)'
xdotool key Return
wait_for settled_anew noisy first || fail "the random equation was not drawn"
xmessage -geometry 320x200+250+330 -buttons "" "Ein anderes Fenster" &
cover=$!
wait_for xwininfo -name xmessage || fail "xmessage did not appear"
sleep 0.5
shot covered
import -window root "$out/covered-screen.png"
kill "$cover"
cover=""
sleep 1
shot uncovered
check differ "$out/noisy.png" "$out/covered.png" || fail "the covering window did not cover the surface"
check same "$out/noisy.png" "$out/uncovered.png" || fail "the picture changed after the window over it went away"
# The check above would see a new drawing: Enter draws one.
xdotool key Return
wait_for settled_anew redrawn noisy || fail "a new drawing looks like the old one"
echo "picture kept under a passing window: $out/uncovered.png"

# Ctrl+S with the pointer over the panel opens Qt's save dialog; a name
# without extension gets ".png".
move_to 900 500
xdotool key ctrl+s
wait_for top_window "Bild speichern" || fail "Ctrl+S over the panel opened no dialog"
dialog=$(top_window "Bild speichern")
xdotool windowfocus "$dialog"
sleep 0.5
import -window root "$out/save-dialog-screen.png"
xdotool key ctrl+a
xdotool type --delay 20 "$out/gespeichert"
xdotool key Return
wait_for test -s "$out/gespeichert.png" || fail "nothing saved as gespeichert.png"
echo "saved through Ctrl+S: $out/gespeichert.png"

# F1 = X*X in the dialog makes F1(X)-Y draw the parabola.
wait_for sh -c "! xdotool search --name '^Bild speichern\$'" || fail "the save dialog stayed open"
xdotool windowfocus "$window"
move_to 900 500
xdotool key ctrl+f
wait_for top_window "Funktionen und Konstanten" || fail "Ctrl+F opened no dialog"
dialog=$(top_window "Funktionen und Konstanten")
xdotool windowfocus "$dialog"
xdotool type --delay 20 'x*x'
sleep 0.3
import -window root "$out/functions-dialog-screen.png"
xdotool key Return
wait_for sh -c "! xdotool search --name '^Funktionen und Konstanten\$'" || fail "the dialog stayed open"
xdotool windowfocus "$window"
type_equation 'f1(x)-y'
xdotool key Return
wait_for shot_shows parabola parabola || { check parabola "$out/parabola.png"; fail "F1(X)-Y drew no parabola"; }
echo "parabola checked: $out/parabola.png"

# The surface's menu, closed again, leaves the picture as it was.
move_to 150 150 click 3
sleep 0.5
import -window root "$out/menu-screen.png"
xdotool key Escape
sleep 1
shot after-menu
check same "$out/parabola.png" "$out/after-menu.png" || fail "closing the menu changed the picture"

# A name that is no function: a red frame and, under the pointer, the hint.
type_equation 'sinn(x)-y'
move_to 900 80
sleep 1.5
wait_for shot_shows hint hint || { check hint "$out/hint.png"; fail "the equation field shows no red frame"; }
import -window root "$out/hint-screen.png"
echo "reading hint checked: $out/hint.png"

# Dragging moves the picture, the wheel zooms about the pointer and the
# slider draws another P, each drawn anew when done.
type_equation 'x*x+y*y-p'
xdotool key Return
wait_for settled_anew family after-menu || fail "X*X+Y*Y-P was not drawn"
move_to 300 300 mousedown 1
for step in 1 2 3 4 5 6; do
  move_to $((300 + step * 20)) $((300 + step * 10))
  sleep 0.05
done
shot dragging
xdotool mouseup 1
wait_for settled_anew dragged family || fail "the dragged view was not drawn"
check differ "$out/family.png" "$out/dragging.png" || fail "the picture did not follow the pointer"
move_to 200 200 click 4
wait_for settled_anew wheeled dragged || fail "the wheel did not zoom"
move_to 900 694 click 1
wait_for settled_anew slid wheeled || fail "the slider drew nothing new"
echo "drag, wheel and slider drawn: $out/dragging.png $out/wheeled.png $out/slid.png"

# A saved work reopens to the same picture: the fields' P and the view.
move_to 900 500
xdotool key ctrl+shift+s
wait_for top_window "Arbeit speichern" || fail "Ctrl+Shift+S opened no dialog"
dialog=$(top_window "Arbeit speichern")
xdotool windowfocus "$dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$out/arbeit"
xdotool key Return
wait_for test -s "$out/arbeit.orvana" || fail "nothing saved as arbeit.orvana"
wait_for sh -c "! xdotool search --name '^Arbeit speichern\$'" || fail "the save dialog stayed open"
xdotool windowfocus "$window"
move_to 807 205 click 1
wait_for settled_anew reset slid || fail "the reset button drew nothing"
move_to 900 500
xdotool key ctrl+o
wait_for top_window "Arbeit öffnen" || fail "Ctrl+O opened no dialog"
dialog=$(top_window "Arbeit öffnen")
xdotool windowfocus "$dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "$out/arbeit.orvana"
xdotool key Return
wait_for settled_anew reopened reset || fail "the opened work was not drawn"
check same "$out/wheeled.png" "$out/reopened.png" || fail "the reopened work differs from the picture saved"
echo "work saved and reopened: $out/arbeit.orvana, $out/reopened.png"
