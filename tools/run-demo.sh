#!/usr/bin/env bash
# Started by tools/demo.sh inside the demo folder: $1 = source tree, $2 = build tree.
set -euo pipefail
root=$1
build=$2
exec "$build/ovidor"
