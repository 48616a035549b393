#!/usr/bin/env bash
# Makes the packages, into build/packages: the Linux tarball and Debian package of the sandbox
# (from the release tree, through CPack) and the Windows zip (scripts/windows_zip.sh), the
# engine's drop-in folder and a release laser-sandbox.exe in a folder of its own, from the
# mingw-sandbox tree, which holds the mingw tree's shipped DLL. Builds what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh ci
out="$PWD/build/packages"
rm -rf "$out"
mkdir -p "$out"
version="$(sed -n 's/^project(wp_laser VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"

cmake --preset release >/dev/null
cmake --build --preset release --target laser-sandbox wp_laser laser-sandbox_manual
cpack --config build/release/CPackConfig.cmake -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"

# The shipped tree whole (the DLL, its import library and symbols), then the sandbox beside it.
cmake --preset mingw >/dev/null
cmake --build --preset mingw
cmake --preset mingw-sandbox >/dev/null
cmake --build --preset mingw-sandbox --target laser-sandbox shipped_plugin
scripts/windows_zip.sh build/mingw-sandbox "$out/wp_laser-$version-win32.zip"
ls -l "$out"
