#!/usr/bin/env bash
# fuzz/run.sh SECONDS: builds the libFuzzer targets (clang, in build/fuzz) and runs each one for
# SECONDS, a few at a time, from fresh seeds plus whatever earlier runs kept in
# build/fuzz/corpus. Fails when a target crashes, leaks, times out or breaks a property; its
# input is left in build/fuzz/crashes and its log in build/fuzz/logs.
#   FUZZ_JOBS   targets run at once (default 4)
#   FUZZ_ONLY   space-separated target names to run instead of all of them
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: fuzz/run.sh SECONDS"
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  echo "$usage"
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
  exit 0
fi
if [ $# -ne 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "$usage" >&2
  exit 2
fi
seconds=$1
jobs=${FUZZ_JOBS:-4}

build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6 >/dev/null

rm -rf "$build/seeds" "$build/logs"
mkdir -p "$build/corpus" "$build/crashes" "$build/logs"
"$build/fuzz/fuzz-seeds" "$build/seeds"

if [ -n "${FUZZ_ONLY:-}" ]; then
  read -r -a targets <<<"$FUZZ_ONLY"
else
  targets=()
  for binary in "$build"/fuzz/fuzz-*; do
    name=${binary##*/fuzz-}
    [ "$name" = seeds ] || targets+=("$name")
  done
fi
for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz-$name" ] || [ ! -d "$build/seeds/$name" ]; then
    echo "fuzz/run.sh: target $name needs both a program and seeds (fuzz/SeedCorpus.cpp)" >&2
    exit 1
  fi
done

run_target() {
  local build=$1 seconds=$2 name=$3
  mkdir -p "$build/corpus/$name"
  if "$build/fuzz/fuzz-$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" "$build/seeds/$name" \
    >"$build/logs/$name.log" 2>&1; then
    echo "$name ok"
  else
    echo "$name FAILED"
  fi
}
export -f run_target

failed=0
while read -r name verdict; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$name.log" | tail -n 1)
  printf '%-20s %-6s %s runs\n' "$name" "$verdict" "${runs:-?}"
  if [ "$verdict" != ok ]; then
    failed=1
    echo "  see $build/logs/$name.log" >&2
  fi
done < <(printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ "$build" "$seconds" {})
exit $failed
