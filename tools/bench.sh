#!/usr/bin/env bash
# Builds the benchmarks in a release build and prints their figures:
#   round trips of the login and the save chains over a slow link
#   (bench_round_trips), and the start-up time and peak memory against a bare
#   Qt window under a real X server (bench_startup, Xvfb).
#
#   bash tools/bench.sh [--build-dir DIR] [round-trips|startup]...
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-release
which=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$2; shift 2 ;;
    round-trips|startup) which+=("$1"); shift ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ "${#which[@]}" -gt 0 ] || which=(round-trips startup)

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
status=0
for b in "${which[@]}"; do
  case "$b" in
    round-trips)
      cmake --build "$build" --target bench_round_trips statserver
      "$build/bench/bench_round_trips" 7 12.5 || status=$?
      ;;
    startup)
      cmake --build "$build" --target bench_startup
      # A private X server; Xvfb names its display on file descriptor 3.
      exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & echo "pid $!")
      read -r _ xvfb <&3
      read -r display <&3
      DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_startup" 11 || status=$?
      kill "$xvfb" 2>/dev/null || true
      ;;
  esac
  echo
done
exit "$status"
