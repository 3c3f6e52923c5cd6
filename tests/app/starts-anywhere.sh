#!/usr/bin/env bash
# Starts the program from / on Qt's offscreen platform, as built and then as installed into a new
# prefix. A program that cannot load its interface files ends at once (status 1); one that
# started is still running when the timeout stops it (status 124). ZKV_RESOURCES_DIR is cleared: set,
# it would hide a program that cannot find its own resources.
# Usage: starts-anywhere.sh <cmake> <build folder> <built program>
set -euo pipefail
cmake=$1
build=$2
program=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

starts() {
  local status=0
  (cd / && env -u ZKV_RESOURCES_DIR QT_QPA_PLATFORM=offscreen timeout 3 "$1" 2>"$prefix/stderr") || status=$?
  if [ "$status" -ne 124 ]; then
    echo "$1 ended with status $status instead of running:"
    cat "$prefix/stderr"
    return 1
  fi
}

starts "$program"
"$cmake" --install "$build" --prefix "$prefix/usr" >/dev/null
starts "$prefix/usr/bin/HEICConverter"
