#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, runs
# the whole test suite, then every fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
build=${OVIDOR_TEST_BUILD_DIR:-build-tests}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVIDOR_SANITIZE=ON -DOVIDOR_WERROR=ON
cmake --build "$build"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")
# A short run of every fuzz target (clang, libFuzzer; built in its own folder).
bash tools/fuzz.sh --build-dir "$build/fuzz" --seconds "${OVIDOR_FUZZ_SECONDS:-5}"

# The Debian packages: built in a Release build of their own, checked,
# installed and tried (needs root, as in CI; OVIDOR_SKIP_PACKAGE_TEST=1 skips).
if [ "$(id -u)" -eq 0 ] && [ "${OVIDOR_SKIP_PACKAGE_TEST:-0}" != 1 ]; then
  bash tools/test-packages.sh
else
  echo "Package test skipped (needs root; OVIDOR_SKIP_PACKAGE_TEST=${OVIDOR_SKIP_PACKAGE_TEST:-0})."
fi
