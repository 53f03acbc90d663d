#!/usr/bin/env bash
# Renders every page and dialog in German, French and Italian into shots/.
# Usage: tools/screenshots.sh [BUILD_DIR] [TEXT_TABLE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
texts=${2:-data/demo/Texte_Ovidor.csv}
cmake --build "$build" --target ovidor_screens
for lang in 1:de 2:fr 3:it; do
  "$build/ovidor_screens" --texts "$texts" --lang "${lang%%:*}" --out "shots/${lang##*:}" --login
done
echo "screenshots in shots/de shots/fr shots/it"
