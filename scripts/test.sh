#!/usr/bin/env bash
# Builds the sanitized test tree and runs the whole suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" test
# playwright-core for the browser tests, exactly as the lockfile pins it.
web="$root/tests/web"
if [ ! -d "$web/node_modules/playwright-core" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The longest tests wait on sockets and the wall clock more than they compute: on a small machine two
# more tests run alongside them, so the rest of the suite is not held up behind them.
cores=$(nproc 2>/dev/null || echo 2)
jobs=${CABIN_TEST_JOBS:-$(( cores < 8 ? cores + 2 : cores ))}
cd "$root/build/test"
ctest --output-on-failure -j "$jobs" "$@"
