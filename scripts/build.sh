#!/usr/bin/env bash
# scripts/build.sh release|test [targets...] — configures and builds one of the two build trees.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}; shift || true
"$root/scripts/deps.sh"
jobs=${CABIN_JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$kind" in
  release) dir="$root/build/release"; flags=(-DCMAKE_BUILD_TYPE=Release -DCABIN_SANITIZE=OFF -DCABIN_TESTS=OFF) ;;
  test)    dir="$root/build/test"; flags=(-DCMAKE_BUILD_TYPE=Debug -DCABIN_SANITIZE=ON -DCABIN_BENCH=OFF) ;;
  *) echo "usage: scripts/build.sh release|test" >&2; exit 2 ;;
esac
[ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" ${1:+--target "$@"}
