#!/usr/bin/env bash
# Installs through Debian's packages what one purpose needs; a no-op when all is there.
#   sandbox  build and run laser-sandbox (the release tree; help2man makes its manual page)
#   test     that, and the test suite on this machine (debug, asan; chromium for the report page;
#            the de_DE.UTF-8 locale, whose decimal comma the number tests set; libxml2 to read
#            the JUnit report back)
#   ci       that, and the 32-bit legs: -m32, the Windows cross build (clang and lld for the
#            shipped DLL, LLVM's tools to read its PDB) and Wine to run it, and the packages
#            (dpkg-shlibdeps, from dpkg-dev, gives the Debian package's dependencies; lintian
#            checks the Debian package; zip makes the Windows zip)
set -euo pipefail

sandbox=(cmake ninja-build g++ nlohmann-json3-dev libcli11-dev libstb-dev libbenchmark-dev libjs-dygraphs
  fonts-dejavu-core dpkg-dev xz-utils help2man libnlopt-dev)
test=(googletest libgtest-dev libgmock-dev chromium chromium-driver locales libxml2-dev)
ci=(g++-multilib g++-mingw-w64-i686-posix g++-mingw-w64-i686-win32 clang lld llvm wine wine32:i386 clang-14 libclang-rt-14-dev
  lintian zip unzip libnlopt-dev:i386)

comma_locale=""
case "${1:-test}" in
  sandbox) packages=("${sandbox[@]}") ;;
  test)
    packages=("${sandbox[@]}" "${test[@]}")
    comma_locale=de_DE.UTF-8
    ;;
  ci)
    packages=("${sandbox[@]}" "${test[@]}" "${ci[@]}")
    comma_locale=de_DE.UTF-8
    ;;
  *)
    echo "usage: scripts/deps.sh [sandbox|test|ci]" >&2
    exit 2
    ;;
esac

# cpp-httplib as one header (the server of --serve): Debian's binary package splits it into a
# header and a library built for this machine only, so the header is taken from Debian's source
# package of it (with Debian's patches), which builds for every preset, Windows included.
httplib_dir=/usr/local/share/wpl/cpp-httplib

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# A locale is there when `locale -a` lists it (as de_DE.utf8).
has_locale() {
  [ -z "$1" ] || locale -a 2>/dev/null | grep -qix "$(echo "$1" | sed 's/UTF-8$/utf8/')"
}
[ ${#missing[@]} -eq 0 ] && [ -f "$httplib_dir/httplib.h" ] && has_locale "$comma_locale" && exit 0

# package_manager COMMAND...: runs an apt-get or dpkg command, waiting up to 10 minutes, and
# saying so, while another install holds the package manager's lock (as an unattended upgrade
# does on a fresh machine); any other failure, or a lock still held then, fails at once.
package_manager() {
  local errors waited=0
  errors="$(mktemp)"
  until "$@" 2>"$errors"; do
    if ! grep -qE 'Could not get lock|locked by another process' "$errors" || [ "$waited" -ge 600 ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    if [ $((waited % 60)) -eq 0 ]; then
      echo "waiting for the package manager's lock, held by another install ($((waited / 60)) of at most 10 minutes): $(grep -m1 -E 'lock' "$errors")" >&2
    fi
    sleep 5
    waited=$((waited + 5))
  done
  cat "$errors" >&2
  rm -f "$errors"
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    package_manager $sudo dpkg --add-architecture i386
  fi
  package_manager $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive package_manager $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if ! has_locale "$comma_locale"; then
  echo "generating the locale $comma_locale" >&2
  $sudo sed -i "s/^# *\($comma_locale .*\)/\1/" /etc/locale.gen
  grep -q "^$comma_locale " /etc/locale.gen || echo "$comma_locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

if [ ! -f "$httplib_dir/httplib.h" ]; then
  echo "installing: cpp-httplib's header from Debian's source package" >&2
  if [ -z "$(apt-cache showsrc cpp-httplib 2>/dev/null)" ]; then
    # The source lines of the machine's own Debian sources.
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && grep -q '^Types: deb$' "$f" || continue
      sed 's/^Types: deb$/Types: deb-src/' "$f" | $sudo tee "/etc/apt/sources.list.d/src-$(basename "$f")" >/dev/null
    done
    if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/src-debian.list >/dev/null
    fi
    package_manager $sudo apt-get update -qq
  fi
  work=$(mktemp -d)
  (cd "$work" && apt-get source -qq cpp-httplib >/dev/null 2>&1)
  header=$(find "$work" -maxdepth 2 -name httplib.h | head -n 1)
  if [ -z "$header" ]; then
    echo "cannot get cpp-httplib's source package" >&2
    rm -rf "$work"
    exit 1
  fi
  $sudo install -D -m 0644 "$header" "$httplib_dir/httplib.h"
  rm -rf "$work"
fi
