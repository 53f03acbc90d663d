#!/usr/bin/env bash
# Renders every page and dialog in German, French and Italian into shots/,
# then the submission page before and after a submission, the cost-tool
# summary and the printed survey (PDF and one PNG per sheet) against a
# stand-in statistics server started for the purpose (shots/*/submission/).
# Usage: tools/screenshots.sh [BUILD_DIR] [TEXT_TABLE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
texts=${2:-data/demo/Texte_Ovidor.csv}
cmake --build "$build" --target ovidor_screens submission_screens statserver
for lang in 1:de 2:fr 3:it; do
  "$build/ovidor_screens" --texts "$texts" --lang "${lang%%:*}" --out "shots/${lang##*:}" --login
done

# A fresh store from the demo data, so that every run submits anew.
work=$(mktemp -d)
coproc SERVER { exec "$build/statserver/statserver" --db "$work/statserver.db" --seed data/demo 2>"$work/statserver.log"; }
server_pid=$SERVER_PID
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
line=""
read -r -t 30 line <&"${SERVER[0]}" || true
[[ $line =~ ^statserver\ listening\ on\ http://(127\.0\.0\.1:[0-9]+)$ ]] || { echo "statserver did not start" >&2; exit 1; }
host=${BASH_REMATCH[1]}
phrase=$(sed -n 's/^PassPhrase=//p' data/demo/statserver.ini | tr -d '\r')
# One utility per language, each submitting its own survey.
for run in "1 de 1000202 Seetal24" "2 fr 1000404 LacVd024" "3 it 1000505 Ceresio4"; do
  read -r lang dir user password <<<"$run"
  out="shots/$dir/submission"
  "$build/submission_screens" --host "$host" --pass-phrase "$phrase" --user "$user" --password "$password" \
    --lang "$lang" --out "$out"
  pdftoppm -r 90 -png "$out/survey.pdf" "$out/printed"
done
echo "screenshots in shots/de shots/fr shots/it"
