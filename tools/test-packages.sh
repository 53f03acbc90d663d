#!/usr/bin/env bash
# Builds the two Debian packages and tries them as an operator would:
#   1. lintian (no errors) and their file lists and dependencies;
#   2. apt-get install of both .deb files;
#   3. what the installation made: the service's user, its store folder, the
#      pass phrase, certificate and key with their owners and modes;
#   4. the server started by its systemd unit's own command line as the unit's
#      user (systemd need not run), the pass phrase kept off that command line;
#   5. one login with the installed client, offscreen, as an ordinary user
#      whose settings are in its configuration folder;
#   6. the server stopped by SIGTERM.
# Packages that were not installed before are purged again at the end.
#
#   tools/test-packages.sh [BUILD_DIR]      (default: build-package)
#
# Needs root (it installs packages); one run at a time per machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-package}
case $build in /*) ;; *) build=$root/$build ;; esac

[ "$(id -u)" -eq 0 ] || { echo "test-packages: run this as root (it installs the packages)" >&2; exit 1; }
exec 9>"${TMPDIR:-/tmp}/ovidor-test-packages.lock"
flock 9

fail() { echo "test-packages: FAILED: $*" >&2; exit 1; }
step() { printf '\n== %s\n' "$*"; }
started=$SECONDS

step "building the packages in $build"
bash tools/package.sh "$build"
client_deb=$(ls "$build"/packages/ovidor_*.deb)
server_deb=$(ls "$build"/packages/ovidor-statserver_*.deb)

step "lintian"
lintian --fail-on error "$client_deb" "$server_deb" || fail "lintian found errors"

step "file lists and dependencies"
contents() { # the paths of the files and links in a package, one a line
  dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | sort
}
for deb in "$client_deb" "$server_deb"; do
  package=$(dpkg-deb --field "$deb" Package)
  expected="tools/package-test/$package.contents"
  if ! diff -u "$expected" <(contents "$deb"); then
    fail "the files of $package differ from $expected"
  fi
  if dpkg-deb --contents "$deb" | awk '{ print $2 }' | grep -qv '^root/root$'; then
    fail "$package holds files not owned by root"
  fi
done
depends_on() { # package, dependency: the Depends field names it
  dpkg-deb --field "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$2" \
    || fail "$(basename "$1") does not depend on $2 (Depends: $(dpkg-deb --field "$1" Depends))"
}
for lib in libqt6widgets6 libqt6network6 libqt6printsupport6 libqt6core6 libstdc++6 libc6; do
  depends_on "$client_deb" "$lib"
done
for lib in libcpp-httplib0.11 libsqlite3-0 libssl3 zlib1g libstdc++6 libc6 adduser openssl; do
  depends_on "$server_deb" "$lib"
done
dpkg-deb --field "$client_deb" Depends
dpkg-deb --field "$server_deb" Depends

installed_before=()
for p in ovidor ovidor-statserver; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" && installed_before+=("$p")
done
work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  local purge=()
  for p in ovidor ovidor-statserver; do
    [[ " ${installed_before[*]} " == *" $p "* ]] || purge+=("$p")
  done
  if [ "${#purge[@]}" -gt 0 ] && [ -z "${OVIDOR_KEEP_PACKAGES:-}" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${purge[@]}" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
# Ended by a signal, the script still stops the server and purges.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

step "apt-get install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$client_deb" "$server_deb" >/dev/null \
  || fail "apt-get install of the packages failed"
dpkg-query -W ovidor ovidor-statserver

step "what the installation made"
user=ovidor-statserver
conf=/etc/ovidor-statserver
state=/var/lib/ovidor-statserver
unit=/usr/lib/systemd/system/ovidor-statserver.service
getent passwd "$user" >/dev/null || fail "no user $user"
[ "$(id -u "$user")" -lt 1000 ] || fail "$user is not a system user"
expect_mode() { # path, owner:group, octal mode
  local got
  got=$(stat -c '%U:%G %a' "$1")
  [ "$got" = "$2 $3" ] || fail "$1 is $got, expected $2 $3"
}
expect_mode "$state" "$user:$user" 750
expect_mode "$conf" root:root 755
expect_mode "$conf/passphrase" "root:$user" 640
expect_mode "$conf/key.pem" "root:$user" 640
expect_mode "$conf/cert.pem" root:root 644
[ -n "$(head -n 1 "$conf/passphrase")" ] || fail "the pass phrase is empty"
if setpriv --reuid=nobody --regid=nogroup --clear-groups cat "$conf/passphrase" >/dev/null 2>&1; then
  fail "another user can read $conf/passphrase"
fi
setpriv --reuid="$user" --regid="$user" --init-groups cat "$conf/passphrase" >/dev/null \
  || fail "$user cannot read its pass phrase"
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify "$unit" || fail "systemd-analyze verify $unit"
fi

step "the server, started by the unit's command line as the unit's user"
if [ -d /run/systemd/system ]; then
  systemctl stop ovidor-statserver.service # started by the installation; started by hand below
fi
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
unit_user=$(sed -n 's/^User=//p' "$unit")
unit_group=$(sed -n 's/^Group=//p' "$unit")
[ "$unit_user" = "$user" ] && [ "$unit_group" = "$user" ] || fail "the unit runs as $unit_user:$unit_group"
echo "$exec_start"
read -r -a command <<<"$exec_start"
unit_umask=$(sed -n 's/^UMask=//p' "$unit")
# --pdeathsig: the server ends with this script even when the script is
# killed outright (nothing else would free its port).
(umask "${unit_umask:-0022}" &&
   exec setpriv --reuid="$unit_user" --regid="$unit_group" --init-groups --pdeathsig TERM "${command[@]}") \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
deadline=$((SECONDS + 30))
until grep -q '^statserver listening on ' "$work/server.out" 2>/dev/null; do
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.err" >&2; fail "the server ended before it listened"; }
  [ "$SECONDS" -lt "$deadline" ] || fail "the server did not listen within 30 s"
  sleep 0.2
done
address=$(sed -n 's/^statserver listening on //p' "$work/server.out")
echo "listening on $address, as $(stat -c %U "/proc/$server_pid")"
[ "$address" = "https://127.0.0.1:8443" ] || fail "the server listens on $address"
[ "$(stat -c %U "/proc/$server_pid")" = "$user" ] || fail "the server does not run as $user"
pass_phrase=$(head -n 1 "$conf/passphrase")
if tr '\0' ' ' <"/proc/$server_pid/cmdline" | grep -qF -- "$pass_phrase"; then
  fail "the pass phrase shows in the process list"
fi
expect_mode "$state/statserver.db" "$user:$user" 640

step "one login with the installed client (offscreen, as an ordinary user)"
# The user's settings in its configuration folder; the working directory
# holds none.
auth_user=$(sed -n '/^\[Auth\]/,/^\[/s/^User=//p' /usr/share/ovidor-statserver/demo/statserver.ini | tr -d '\r')
mkdir -p "$work/home/.config/ovidor" "$work/cwd" "$work/runtime" "$work/plugins/generic"
cp "$build"/login-probe/generic/*.so "$work/plugins/generic/"
cat >"$work/home/.config/ovidor/ovidor.ini" <<INI
[Server]
ConfigHost=127.0.0.1:8443
AuthUser=${auth_user:-Ovidor}
AuthPassPhrase=$pass_phrase
ExtraCaFile=$conf/cert.pem
WebAccessHost=127.0.0.1:8443/web
INI
chmod -R a+rX "$work"
chown -R nobody:nogroup "$work/home" "$work/cwd" "$work/runtime"
chmod 600 "$work/home/.config/ovidor/ovidor.ini"
chmod 700 "$work/runtime"
client_status=0
(cd "$work/cwd" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
   XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$work/plugins" \
   QT_QPA_GENERIC_PLUGINS=ovidorloginprobe:60000 \
   timeout 120 setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/ovidor 1000202 Seetal24) \
  >"$work/client.out" 2>&1 || client_status=$?
grep -v 'propagateSizeHints' "$work/client.out" || true
[ "$client_status" -eq 0 ] && grep -q '^ovidor-login-probe: logged in' "$work/client.out" \
  || fail "the installed client did not log in (exit status $client_status)"

step "the server stops on SIGTERM"
kill -TERM "$server_pid"
stop_status=0
wait "$server_pid" || stop_status=$?
server_pid=
[ "$stop_status" -eq 0 ] || { cat "$work/server.err" >&2; fail "the server ended with status $stop_status"; }

step "packages checked in $((SECONDS - started)) s"
