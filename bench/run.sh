#!/usr/bin/env bash
# Builds the optimised benchmarks and runs each program once, five repetitions of every
# benchmark reported as their median; every program prints its baseline and the ratio next to
# our figure. Pass a program name to run only that one.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake --preset release >/dev/null
programs=(engine_bench serial_bench masterdata_bench ui_bench anim_bench audio_bench framework_bench)
if [ $# -gt 0 ]; then programs=("$@"); fi
cmake --build --preset release -j6 --target "${programs[@]}"
for program in "${programs[@]}"; do
  path=$(find build/release/bench -type f -name "$program" -perm -u+x | head -n 1)
  echo "== $program"
  "$path" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
