#!/usr/bin/env bash
# Started by tools/demo.sh inside the demo folder: $1 = source tree, $2 = build tree,
# $3 = --web for the web access instead of the client.
#
# Starts the stand-in statistics server over HTTPS on a free loopback port
# with the demo data (store statserver.db in this folder, kept between runs;
# delete it to start from the demo data again), writes the client's
# ovidor.ini for it, and runs Ovidor in the foreground. The server stops when
# Ovidor ends.
set -euo pipefail
root=$1
build=$2
mode=${3:-}
demo_data="$root/data/demo"
here=$(pwd)
server_bin="$build/statserver/statserver"

for f in "$server_bin" "$build/ovidor" "$demo_data/statserver.ini" "$demo_data/utilities.csv"; do
  [ -e "$f" ] || { echo "run-demo: $f not found" >&2; exit 1; }
done

# Self-signed certificate for 127.0.0.1 and localhost, made once.
cert="$here/statserver-cert.pem"
key="$here/statserver-key.pem"
if [ ! -s "$cert" ] || [ ! -s "$key" ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$key" -out "$cert" -days 825 \
    -subj /CN=localhost -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" 2>/dev/null
  chmod 600 "$key"
fi

ini_value() { # section key file
  sed -n "/^\[$1\]/,/^\[/s/^$2=//p" "$3" | head -n 1 | tr -d '\r'
}
auth_user=$(ini_value Auth User "$demo_data/statserver.ini")
auth_user=${auth_user:-Ovidor}
pass_phrase=$(ini_value Auth PassPhrase "$demo_data/statserver.ini")
[ -n "$pass_phrase" ] || { echo "run-demo: no [Auth] PassPhrase in $demo_data/statserver.ini" >&2; exit 1; }

# The server's first line names its port; its other output goes to a log.
log="$here/statserver.log"
coproc SERVER { exec "$server_bin" --db "$here/statserver.db" --seed "$demo_data" \
  --cert "$cert" --key "$key" 2>>"$log"; }
server_pid=$SERVER_PID
server_out=${SERVER[0]}
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

line=""
if ! read -r -t 30 line <&"$server_out" || [[ ! $line =~ ^statserver\ listening\ on\ https://127\.0\.0\.1:([0-9]+)$ ]]; then
  echo "run-demo: the statistics server did not start; see $log:" >&2
  tail -n 20 "$log" >&2 || true
  exit 1
fi
port=${BASH_REMATCH[1]}
host="127.0.0.1:$port"

# The developer account of the demo data (column "entwickler" = 1).
accounts=$(python3 - "$demo_data/utilities.csv" <<'EOF'
import csv, sys
rows = [r for r in csv.reader((l for l in open(sys.argv[1], encoding="utf-8") if not l.startswith("#")),
                              delimiter=";")]
header, rows = rows[0], [r for r in rows[1:] if r]
col = {name: i for i, name in enumerate(header)}
languages = {"1": "de", "2": "fr", "3": "it"}
for r in rows:
    kind = "developer" if r[col["entwickler"]] == "1" else "utility"
    print("\t".join([kind, r[col["U01010000"]], r[col["passwort"]], languages.get(r[col["U01250000"]], "?"),
                     r[col["U01020000"]], r[col["bemerkung"]]]))
EOF
)
developer_user=$(printf '%s\n' "$accounts" | awk -F'\t' '$1 == "developer" { print $2; exit }')
developer_password=$(printf '%s\n' "$accounts" | awk -F'\t' '$1 == "developer" { print $3; exit }')

# Deployment settings of the client.
{
  printf '[Server]\n'
  printf 'ConfigHost=%s\n' "$host"
  printf 'AuthUser=%s\n' "$auth_user"
  printf 'AuthPassPhrase=%s\n' "$pass_phrase"
  printf 'ExtraCaFile=%s\n' "$cert"
  printf 'WebAccessHost=%s/web\n' "$host"
  printf '[Developer]\n'
  printf 'MarkerFile=ovidor-developer.marker\n'
  printf 'TestUser=%s\n' "$developer_user"
  printf 'TestPassword=%s\n' "$developer_password"
} > "$here/ovidor.ini"

# The two files of the service/offline mode (Shift at the login), with the
# addresses pointing at this server.
if [ -f "$demo_data/Texte_Ovidor.csv" ]; then
  cp "$demo_data/Texte_Ovidor.csv" "$here/Texte_Ovidor.csv"
fi
if [ -f "$demo_data/Konfiguration_Ovidor.csv" ]; then
  sed -e "s|{HOST}|$host|g" -e "s|{SCHEME}|https|g" "$demo_data/Konfiguration_Ovidor.csv" > "$here/Konfiguration_Ovidor.csv"
fi

echo "Statistics server: https://$host (log: $log, store: $here/statserver.db)"
echo
echo "Demo accounts (user id / password):"
printf '%s\n' "$accounts" | awk -F'\t' '{ printf "  %s  %s  %-2s  %-30s %s\n", $2, $3, $4, $5, $6 }'
echo
echo "Developer mode: create $here/ovidor-developer.marker and hold Shift+Ctrl at the login."
echo "Service/offline mode: hold Shift at the login."
echo

if [ "$mode" = --web ]; then
  # Every browser that opens the address gets its own Ovidor in this folder.
  echo "Web access (certificate: $cert; the browser asks to accept it):"
  "$build/webaccess/webaccess" --client "$build/ovidor" --client-dir "$here" --cert "$cert" --key "$key"
else
  "$build/ovidor"
fi
