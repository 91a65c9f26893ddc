#!/usr/bin/env bash
# Builds the optimised benchmarks and runs each program once, five repetitions of every
# benchmark reported as their median; every program prints its baseline and the ratio next to
# our figure.
set -euo pipefail
cd "$(dirname "$0")/.."

programs=(engine_bench serial_bench masterdata_bench ui_bench anim_bench audio_bench framework_bench server_bench startup_bench reading_bench)

usage() {
  cat <<EOT
usage: bench/run.sh [--help] [PROGRAM...]
Builds the benchmarks of the release preset (build/release/bench) and runs each program once:
five repetitions of every benchmark, reported as their median, then each of our figures beside
its baseline and their ratio. Without a PROGRAM, runs them all.
Programs: ${programs[*]}
EOT
}

selected=()
for argument in "$@"; do
  case "$argument" in
    -h | --help) usage; exit 0 ;;
    -*) echo "bench/run.sh: $argument: unknown option (see --help)" >&2; exit 2 ;;
  esac
  # Every name is checked before anything is built.
  if [[ " ${programs[*]} " != *" $argument "* ]]; then
    echo "bench/run.sh: $argument: no such benchmark program; the programs are ${programs[*]}" >&2
    exit 2
  fi
  selected+=("$argument")
done
if [ ${#selected[@]} -eq 0 ]; then selected=("${programs[@]}"); fi

./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target "${selected[@]}"
for program in "${selected[@]}"; do
  path=$(find build/release/bench -type f -name "$program" -perm -u+x | head -n 1)
  echo "== $program"
  "$path" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
