#!/usr/bin/env bash
# The processor time the application takes while it waits on the drop screen: it starts the binary
# under its own Xvfb, waits for the window and three seconds more (start-up and the first fade are
# over), then reads the process's user and system time from /proc before and after ten seconds and
# prints it as a share of one core, with the machine's load.
#
#     bench/idle_cpu.sh [binary]        (default build/app/HEICConverter)
#
# SCALE (default 1) is the device pixel ratio (QT_SCALE_FACTOR); DISPLAY_NUMBER (default one
# derived from the process id) the X display to start. A binary outside the tree finds its
# interface files through ZKV_RESOURCES_DIR, which this sets to the tree's resources/.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/app/HEICConverter}")
scale=${SCALE:-1}
seconds=10
display=":${DISPLAY_NUMBER:-$((100 + $$ % 400))}"

source scripts/x11-helpers.sh
start_virtual_display "$display"

# Clock ticks of user and system time of the process so far.
ticks() { sed 's/.*) //' "/proc/$app/stat" | awk '{print $12 + $13}'; }

ZKV_RESOURCES_DIR=${ZKV_RESOURCES_DIR:-$(pwd)/resources} QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
  "$binary" >/dev/null 2>&1 &
app=$!
window_named "HEIC Converter" >/dev/null
sleep 3
before=$(ticks)
sleep "$seconds"
after=$(ticks)
per_second=$(getconf CLK_TCK)
awk -v t="$((after - before))" -v hz="$per_second" -v s="$seconds" -v r="$scale" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
  'BEGIN { printf "waiting on the drop screen at ratio %s: %d ticks in %d s, %.1f %% of one core (load %s)\n", r, t, s, 100 * t / (hz * s), load }'
