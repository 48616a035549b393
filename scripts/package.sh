#!/usr/bin/env bash
# Makes the packages, into build/packages: the Linux tarball and Debian package of the sandbox
# (from the release tree) and the Windows zip, the engine's drop-in with laser-sandbox.exe beside
# it (from the mingw-tests tree, which holds the mingw tree's shipped DLL). Builds what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh ci
out="$PWD/build/packages"
rm -rf "$out"
mkdir -p "$out"

cmake --preset release >/dev/null
cmake --build --preset release --target laser-sandbox wp_laser
cmake --preset mingw-tests >/dev/null
cmake --build --preset mingw-tests --target laser-sandbox shipped_plugin

for tree in release mingw-tests; do
  cpack --config "build/$tree/CPackConfig.cmake" -B "$out" >/dev/null
done
rm -rf "$out/_CPack_Packages"
ls -l "$out"
