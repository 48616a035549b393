#!/usr/bin/env bash
# Builds the release tree and runs laser-sandbox in the caller's folder: arguments go to the
# sandbox, its paths are the caller's and the picture is written there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(
  cd "$root"
  scripts/deps.sh sandbox
  cmake --preset release >/dev/null
  cmake --build --preset release
)
exec "$root/build/release/bin/laser-sandbox" "$@"
