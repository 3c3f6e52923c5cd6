# Sourced by the scripts that drive the real application on an X server ($DISPLAY).

# Starts a virtual X server on display $1 for the rest of the script and waits for it; when the script
# ends, it and the application the script started ($app, once set) are stopped.
start_virtual_display() {
  Xvfb "$1" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  app=""
  trap stop_virtual_display EXIT
  export DISPLAY="$1"
  wait_for_display
}

stop_virtual_display() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}

# Waits for the X server to answer, five seconds at most.
wait_for_display() {
  for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && return; sleep 0.1; done
}

# The id of the first visible window named $1, waiting for it to appear.
window_named() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  echo "The window \"$1\" did not appear." >&2
  exit 1
}

# Waits until no visible window is named $1 (a dialog that was answered), ten seconds at most.
window_gone() {
  for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)" ] && return
    sleep 0.1
  done
  echo "The window \"$1\" did not close." >&2
  exit 1
}
