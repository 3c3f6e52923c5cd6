#!/usr/bin/env bash
# Screenshots of every screen of the real application under Xvfb, driven as a user drives it:
# xdotool clicks and types into the application's own file dialogs. Copies of the phone photo of
# ../shared/testdata/real go through the open dialog; the screens are captured on the way:
#   drop.png         the conversion screen waiting for photos
#   processing.png   processing part-way, the progress arcs drawn (the best of several frames)
#   thumbnails.png   the thumbnails screen with two photos selected
#   finish.png       the conversion done
# into docs/screenshots/. Every frame is kept in build/screenshots/. SCALE (default 2) is the device
# pixel ratio of the capture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j4 --target HEICConverter >/dev/null

scale=${SCALE:-2}
photo=../shared/testdata/real/phone-landscape.HEIC
[ -f "$photo" ] || { echo "$photo is missing." >&2; exit 1; }
out=$(pwd)/build/screenshots
rm -rf "$out"
mkdir -p "$out/photos" "$out/converted" docs/screenshots
# Enough photos that processing lasts a few captures; links, not copies.
for i in $(seq -w 1 120); do ln "$(realpath "$photo")" "$out/photos/IMG_0$i.HEIC" 2>/dev/null || cp "$photo" "$out/photos/IMG_0$i.HEIC"; done

display=":$((100 + $$ % 400))"
source scripts/x11-helpers.sh
start_virtual_display "$display"
# A click at a point of the application's window, in points from its top left.
click() {
  xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click ${3:-} 1
}
capture() { import -window "$window" "$out/$1.png"; }
# Types a path into the file dialog named $1 and presses Return, then a second line if given.
answer_dialog() {
  local dialog
  dialog=$(window_named "$1")
  xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool type --delay 5 "$2"
  xdotool key Return
  if [ -n "${3:-}" ]; then
    sleep 0.5
    xdotool type --delay 5 "$3"
    xdotool key Return
  fi
}

# Qt's built-in theme: its own file dialogs, which xdotool types into, even where a desktop's
# theme would offer the desktop's dialogs.
QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic QT_SCALE_FACTOR="$scale" build/app/HEICConverter >"$out/app.log" 2>&1 &
app=$!
window=$(window_named "HEIC Converter")
# Let the first frames settle (fonts, the rasterised rings) before capturing.
sleep 1.5
capture drop

# "or Select Files...", then the photos chosen by name in their folder.
click 225 374
names=""
for file in "$out"/photos/*.HEIC; do names+="\"$(basename "$file")\" "; done
answer_dialog "Select HEIC files" "$out/photos/" "$names"
# The dialog closes only once it has read all that was typed, and until then import shows the
# part of the window it covers as black; once it is gone, the window repaints that part as soon
# as its main thread is free.
window_gone "Select HEIC files"
sleep 0.2
for i in $(seq -w 1 20); do capture "processing-$i"; done

# The thumbnails screen: the first photo clicked, the third added with Shift.
for _ in $(seq 600); do
  [ "$(grep -c "Using Thumb" "$out/app.log" || true)" -ge 120 ] && break
  sleep 0.2
done
sleep 1
click 69 206
xdotool keydown shift
click 277 206
xdotool keyup shift
sleep 0.5
capture thumbnails

# Convert, into the folder typed into the folder dialog (Return opens it, Return again chooses it).
click 366 570
answer_dialog "Select a folder to watch for videos" "$out/converted/" ""
xdotool key Return
for _ in $(seq 3000); do
  [ "$(ls "$out/converted" | wc -l)" -ge 120 ] && break
  sleep 0.2
done
sleep 1.5
capture finish

# Of the processing frames, the middle one of those that show neither the start nor the thumbnails.
part_way=()
for frame in "$out"/processing-*.png; do
  from_thumbnails=$(compare -metric AE -fuzz 5% "$frame" "$out/thumbnails.png" null: 2>&1 || true)
  from_drop=$(compare -metric AE -fuzz 5% "$frame" "$out/drop.png" null: 2>&1 || true)
  if [ "${from_thumbnails%%.*}" -gt 100000 ] && [ "${from_drop%%.*}" -gt 2000 ]; then
    part_way+=("$frame")
  fi
done
if [ ${#part_way[@]} -eq 0 ]; then
  echo "No frame caught processing part-way." >&2
  exit 1
fi
best=${part_way[$((${#part_way[@]} / 2))]}

cp "$out/drop.png" docs/screenshots/drop.png
cp "$best" docs/screenshots/processing.png
cp "$out/thumbnails.png" docs/screenshots/thumbnails.png
cp "$out/finish.png" docs/screenshots/finish.png
for name in drop processing thumbnails finish; do
  echo "docs/screenshots/$name.png: $(identify -format '%wx%h' "docs/screenshots/$name.png") pixels"
done
echo "converted: $(ls "$out/converted" | wc -l) files"
