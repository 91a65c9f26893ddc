#!/usr/bin/env bash
# Fails when a tracked C++ file is not in the project's one style (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$formatter" ]; then
  echo "check-format.sh: clang-format is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
git ls-files -z '*.h' '*.cpp' | xargs -0 -r "$formatter" --dry-run -Werror
