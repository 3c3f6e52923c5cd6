#!/usr/bin/env bash
# Drag and drop between two programs under Xvfb, run by hand: build/tests/drag/drag_source (a small
# Qt window of the tests) starts a file drag of a photo, xdotool carries the mouse with the button
# held over the running application and lets go, and the application must reach its thumbnails
# screen (processing writes "Using Thumb!" for the photo). The window after the drop is kept in
# build/drag/after-drop.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j4 --target HEICConverter drag_source >/dev/null

photo=$(realpath ../shared/testdata/real/phone-landscape.HEIC)
out=$(pwd)/build/drag
rm -rf "$out"
mkdir -p "$out"

display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
source scripts/x11-helpers.sh
wait_for_display

build/app/HEICConverter >"$out/app.log" 2>&1 &
pids+=($!)
app_window=$(window_named "HEIC Converter")
build/tests/drag/drag_source "$photo" >"$out/drag.log" 2>&1 &
pids+=($!)
window_named "Drag source" >/dev/null
sleep 1

eval "$(xdotool getwindowgeometry --shell "$app_window")"
target_x=$((X + WIDTH / 2))
target_y=$((Y + HEIGHT / 2))
xdotool mousemove 1100 200 mousedown 1
# The drag starts on the press; the moves carry it over to the application's window.
for step in $(seq 1 20); do
  xdotool mousemove $((1100 + (target_x - 1100) * step / 20)) $((200 + (target_y - 200) * step / 20))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1

for _ in $(seq 100); do
  grep -q "Using Thumb!" "$out/app.log" && break
  sleep 0.1
done
sleep 1.5
import -window "$app_window" "$out/after-drop.png"
echo "drag source: $(cat "$out/drag.log")"
if grep -q "Using Thumb!" "$out/app.log"; then
  echo "The application took the drop from the other program and processed the photo."
else
  echo "The application did not take the drop." >&2
  exit 1
fi
