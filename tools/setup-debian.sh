#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the stand-in server and the
# tests need. Safe to run again: it does nothing when everything is there.
# With the argument "packaging" also the tools that build and check the
# Debian packages (tools/package.sh, tools/test-packages.sh).
set -euo pipefail

packages=(
  cmake g++ ninja-build pkgconf
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libcpp-httplib-dev libsqlite3-dev libssl-dev openssl
  fonts-dejavu-core
  xvfb xdotool imagemagick poppler-utils
  tinyproxy-bin python3
  # the fuzz targets (clang with libFuzzer and the sanitizers)
  clang libclang-rt-14-dev
  # the web access and its test in a browser
  tigervnc-standalone-server tigervnc-tools websockify novnc matchbox-window-manager chromium
)
# Node.js for the browser test (the machine image brings its own).
command -v npm > /dev/null || packages+=(nodejs npm)
if [ "${1:-}" = packaging ]; then
  packages+=(dpkg-dev file lintian)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]} - run this as root." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The browser test's driver (npm registry, pinned by its lock file).
browser_test="$(dirname "$0")/../webaccess/browser-test"
if [ ! -f "$browser_test/node_modules/playwright-core/package.json" ]; then
  (cd "$browser_test" && npm ci --no-audit --no-fund)
fi
