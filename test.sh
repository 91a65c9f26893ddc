#!/usr/bin/env bash
# Installs what is missing, checks the code style, builds with sanitizers and warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
./scripts/check-format.sh
cmake --preset ci
cmake --build --preset ci
ctest --preset ci "$@"
