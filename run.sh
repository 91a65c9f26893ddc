#!/usr/bin/env bash
# Installs what is missing, builds the optimised client and runs it on its defaults.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ostrel
exec ./build/release/src/app/ostrel "$@"
