# Sourced by the scripts that drive the real application on an X server ($DISPLAY).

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
