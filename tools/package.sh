#!/usr/bin/env bash
# Builds the two Debian packages, ovidor (the client) and ovidor-statserver
# (the stand-in statistics server with its demo data and systemd unit), into
# BUILD_DIR/packages/.
#
#   tools/package.sh [BUILD_DIR]      (default: build-package)
#
# BUILD_DIR is a Release build of the two programs only (and of the small
# plugin tools/test-packages.sh uses), compiled with Debian's hardening flags.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh packaging
build=${1:-build-package}

# Debian's build flags (-O2, stack protector, fortified functions, read-only
# relocations, immediate binding), without -g: the packages are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target ovidor statserver ovidor_login_probe
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$PWD/packages" >/dev/null)
rm -rf "$build/packages/_CPack_Packages"
ls -1 "$build"/packages/*.deb
