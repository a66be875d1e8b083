#!/usr/bin/env bash
# scripts/fuzz.sh TARGET [SECONDS] | --list — a coverage-guided run of one fuzz target with
# libFuzzer (Debian's clang), under AddressSanitizer (clang 14 cannot build coverage with UBSan
# over coroutines; the suite's replay of the corpus runs UBSan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
if ! command -v clang++ >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "fuzzing needs clang and its runtime: sudo apt-get install -y clang libclang-rt-14-dev" >&2
  exit 1
fi
dir="$root/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DCABIN_FUZZ=ON \
    -DCABIN_TESTS=OFF -DCABIN_BENCH=OFF -DCABIN_SANITIZE=OFF \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only -fsanitize=fuzzer-no-link,address" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
fi
cmake --build "$dir" -j "${CABIN_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target cabin_fuzz
target=${1:-}
if [ -z "$target" ] || [ "$target" = "--list" ]; then
  "$root/build/test/fuzz/cabin_fuzz" --list 2>/dev/null || grep -o '{"[a-z]*", [A-Za-z]*, "[^"]*"}' "$root/fuzz/FuzzTargets.cpp"
  [ -n "$target" ] && exit 0
  echo "usage: scripts/fuzz.sh TARGET [SECONDS]" >&2
  exit 2
fi
[ -d "$root/fuzz/corpus/$target" ] || { echo "no fuzz target '$target' (scripts/fuzz.sh --list)" >&2; exit 2; }
seconds=${2:-60}
corpus="$dir/corpus/$target"
crashes="$dir/crashes/$target"
mkdir -p "$corpus" "$crashes"
cd "$crashes"
CABIN_FUZZ_TARGET="$target" exec "$dir/fuzz/cabin_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$crashes/" "$corpus" "$root/fuzz/corpus/$target"
