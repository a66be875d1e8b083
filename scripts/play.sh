#!/usr/bin/env bash
# Builds the game and plays it: both roles in one process over the embedded room service.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" release cabin
cd "$root"
exec "$root/build/release/cabin" play "$@"
