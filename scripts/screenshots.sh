#!/usr/bin/env bash
# Screenshots of the real application under Xvfb. Starts build/app/HEICConverter on a virtual
# display, captures its window twice, 0.5 s apart, and tells where the two frames differ (only the
# turning loop should). The first frame becomes docs/screenshots/conversion-screen.png; both are
# kept in build/screenshots/. SCALE (default 2) is the device pixel ratio of the capture.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j4 --target HEICConverter >/dev/null

scale=${SCALE:-2}
out=build/screenshots
mkdir -p "$out" docs/screenshots

display=":$((100 + $$ % 400))"
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" build/app/HEICConverter >/dev/null 2>&1 &
app=$!
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"HEIC Converter"/ { print $1; exit }')
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The application's window did not appear." >&2
  exit 1
fi
# Let the first frames settle (fonts, the rasterised rings) before capturing.
sleep 1.5
import -window "$window" "$out/frame-1.png"
sleep 0.5
import -window "$window" "$out/frame-2.png"
cp "$out/frame-1.png" docs/screenshots/conversion-screen.png

changed=$(convert "$out/frame-1.png" "$out/frame-2.png" -compose difference -composite \
  -threshold 2% -trim -format '%wx%h%X%Y' info: 2>/dev/null || true)
echo "docs/screenshots/conversion-screen.png: $(identify -format '%wx%h' "$out/frame-1.png") pixels"
echo "the frames 0.5 s apart differ within ${changed:-nothing} (device pixels, from the top left)"
