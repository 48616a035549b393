#!/usr/bin/env bash
# Builds the release tree and runs laser-sandbox; arguments go to the sandbox.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh sandbox
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/laser-sandbox "$@"
