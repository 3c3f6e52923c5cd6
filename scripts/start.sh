#!/usr/bin/env bash
# Sets up, builds and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
app=build/app/HEICConverter
if [ ! -x "$app" ]; then
  echo "The application is not part of this build yet; the libraries and tests are built in build/."
  exit 0
fi
exec "$app" "$@"
