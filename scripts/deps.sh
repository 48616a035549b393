#!/usr/bin/env bash
# Installs through Debian's packages whatever the build and tests need; a no-op when all is there.
set -euo pipefail

packages=(cmake ninja-build g++ g++-multilib googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libpng-dev zlib1g-dev g++-mingw-w64-i686-posix libstb-dev fonts-dejavu-core)
packages32=(libpng-dev:i386 zlib1g-dev:i386)

missing=()
for p in "${packages[@]}" "${packages32[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
