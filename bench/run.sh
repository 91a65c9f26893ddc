#!/usr/bin/env bash
# Builds the optimised benchmarks and runs each program once; every program prints its
# baseline next to our figure. Pass a program name to run only that one.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake --preset release >/dev/null
programs=(engine_bench serial_bench masterdata_bench ui_bench anim_bench audio_bench)
if [ $# -gt 0 ]; then programs=("$@"); fi
cmake --build --preset release --target "${programs[@]}"
for program in "${programs[@]}"; do
  path=$(find build/release/bench -type f -name "$program" -perm -u+x | head -n 1)
  echo "== $program"
  "$path"
done
