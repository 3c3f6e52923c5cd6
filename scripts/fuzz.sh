#!/usr/bin/env bash
# Runs every fuzz target of a sanitizer build for a while, seeded with the
# project's fixtures and the conformance files beside the project.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:-60}
targets="$build/fuzz-targets.txt"
[ -s "$targets" ] || { echo "fuzz: no targets in $build"; exit 0; }

seeds="$build/fuzz-seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
"$build/tests/fixtures/write_fixture_corpus" "$seeds"
if [ -d ../shared/testdata/conformance ]; then
  cp ../shared/testdata/conformance/*.heic "$seeds"/
fi

while read -r target; do
  [ -n "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=0 "$corpus" "$seeds" > "$build/fuzz-$name.log" 2>&1 \
    || { tail -n 60 "$build/fuzz-$name.log"; echo "fuzz: $name failed"; exit 1; }
done < "$targets"
echo "fuzz: all targets ran clean"
