#!/usr/bin/env bash
# Builds Ovidor and the stand-in statistics server, starts the server with
# the demo data over HTTPS on loopback and starts the client against it.
# With --web it starts the web access instead of the client and prints the
# address to open in a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/setup-debian.sh
build=${OVIDOR_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

demo="$root/$build/demo"
mkdir -p "$demo"
cd "$demo"
exec "$root/tools/run-demo.sh" "$root" "$root/$build" "$@"
