#!/usr/bin/env bash
# Installs what is missing, checks the code style, builds with sanitizers and warnings as errors, runs every test,
# and, where clang is installed, gives each fuzz target a few seconds.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/check-format.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
if command -v clang++-14 >/dev/null 2>&1; then
  ./fuzz/run.sh 4
fi
