#!/usr/bin/env bash
# Installs through Debian's packages what one purpose needs; a no-op when all is there.
#   sandbox  build and run laser-sandbox (the release tree)
#   test     that, and the test suite on this machine (debug, asan; chromium for the report page)
#   ci       that, and the 32-bit legs: -m32, the Windows cross build and Wine to run it, and the
#            packages (dpkg-shlibdeps, from dpkg-dev, gives the Debian package's dependencies)
set -euo pipefail

sandbox=(cmake ninja-build g++ nlohmann-json3-dev libcli11-dev libstb-dev libbenchmark-dev
  fonts-dejavu-core)
test=(googletest libgtest-dev libgmock-dev chromium)
ci=(g++-multilib g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 clang lld wine wine32:i386 clang-14 libclang-rt-14-dev
  dpkg-dev)

case "${1:-test}" in
  sandbox) packages=("${sandbox[@]}") ;;
  test) packages=("${sandbox[@]}" "${test[@]}") ;;
  ci) packages=("${sandbox[@]}" "${test[@]}" "${ci[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [sandbox|test|ci]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
