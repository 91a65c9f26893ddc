#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
