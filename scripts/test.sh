#!/usr/bin/env bash
# Builds and runs the whole test suite under one preset (default: debug). The Windows preset
# runs it under Wine, in a prefix of its build tree whose server ends with this script.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
case "$preset" in
  debug | asan) scripts/deps.sh test ;;
  *) scripts/deps.sh ci ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
if [[ "$preset" == mingw* ]]; then
  source scripts/wine_session.sh
  wine_session_start "build/$preset/wine"
fi
ctest --preset "$preset" --no-tests=error
