#!/usr/bin/env bash
# Sets up, checks the format, builds and runs the whole test suite: the optimised build, then the
# sanitizer build with a short run of every fuzz target, then its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# Every C++ file keeps the house format (.clang-format); a file that drifts fails the run here.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
bash scripts/fuzz.sh build-asan "${ZKV_FUZZ_SECONDS:-60}"
ctest --preset asan -j "$jobs"
