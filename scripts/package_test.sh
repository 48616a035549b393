#!/usr/bin/env bash
# The packages scripts/package.sh made (build/packages), each unpacked into an empty folder and
# run from there: the built-in scene must give the recorded event log byte for byte and
# --version the project's version; the tarball also once its tree is moved, the zip under Wine
# with the shipped DLL. As root, or with sudo, the Debian package is then installed with dpkg,
# run, and removed, leaving none of its files.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
packages="$root/build/packages"
golden="$root/tests/sandbox/golden/builtin_events.jsonl"
version="$(sed -n 's/^project(wp_laser VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
work="$root/build/package-test"
rm -rf "$work"
mkdir -p "$work"

# check_run NAME PROGRAM [RUNNER]: the built-in scene in an empty folder, and --version.
check_run() {
  local name="$1" program="$2" runner="${3:-}" folder
  folder="$(mktemp -d "$work/run.XXXXXX")"
  if ! (cd "$folder" && $runner "$program" --events-draw --events events.jsonl >output.txt 2>&1); then
    cat "$folder/output.txt" >&2
    echo "$name: the built-in scene did not run" >&2
    exit 1
  fi
  if ! cmp "$folder/events.jsonl" "$golden"; then
    echo "$name: the event log differs from tests/sandbox/golden/builtin_events.jsonl" >&2
    exit 1
  fi
  local said
  said="$($runner "$program" --version | tr -d '\r')"
  if [[ ! "$said" =~ ^laser-sandbox\ ${version//./\\.}\ \(commit\ [^\)]+\)$ ]]; then
    echo "$name: --version said '$said', not version $version" >&2
    exit 1
  fi
  echo "$name: the recorded event log; $said"
}

tarball="$packages/laser-sandbox-$version-Linux.tar.gz"
mkdir "$work/tgz"
tar -xzf "$tarball" -C "$work/tgz"
check_run "$(basename "$tarball")" "$work/tgz/laser-sandbox-$version-Linux/bin/laser-sandbox"
mv "$work/tgz/laser-sandbox-$version-Linux" "$work/moved"
check_run "$(basename "$tarball"), moved" "$work/moved/bin/laser-sandbox"

deb="$(ls "$packages"/laser-sandbox_"$version"_*.deb)"
dpkg-deb -x "$deb" "$work/deb"
check_run "$(basename "$deb"), unpacked" "$work/deb/usr/bin/laser-sandbox"

zip="$packages/wp_laser-$version-win32.zip"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
unpacked="$work/zip/wp_laser-$version-win32"
if ! cmp "$unpacked/wp_laser.dll" build/mingw/bin/wp_laser.dll; then
  echo "$(basename "$zip"): wp_laser.dll is not the shipped DLL of build/mingw" >&2
  exit 1
fi
source scripts/wine_session.sh
wine_session_start "$root/build/mingw-tests/wine"
check_run "$(basename "$zip") under Wine" "$unpacked/laser-sandbox.exe" "$root/scripts/wine.sh"

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo="sudo"
  else
    echo "$(basename "$deb"): dpkg -i, run and dpkg -r skipped: not root and no sudo without a password"
    exit 0
  fi
fi
if dpkg-query -W -f='${Status}' laser-sandbox 2>/dev/null | grep -q 'ok installed'; then
  echo "$(basename "$deb"): dpkg -i skipped: laser-sandbox is installed on this machine already, left as it is"
  exit 0
fi
source scripts/exit_trap.sh
$sudo dpkg -i "$deb" >/dev/null
installed=1  # removed at exit if the checks below stop first
on_exit '[ -z "$installed" ] || $sudo dpkg -r laser-sandbox >/dev/null 2>&1 || true'
files="$(dpkg -L laser-sandbox)"
check_run "$(basename "$deb"), installed by dpkg" /usr/bin/laser-sandbox
$sudo dpkg -r laser-sandbox >/dev/null
installed=""
left=""
while IFS= read -r file; do
  if [ -f "$file" ] || [ -L "$file" ]; then left+=" $file"; fi
done <<<"$files"
if [ -n "$left" ] || dpkg-query -W -f='${Status}' laser-sandbox 2>/dev/null | grep -q 'ok installed'; then
  echo "$(basename "$deb"): dpkg -r left$left" >&2
  exit 1
fi
echo "$(basename "$deb"): installed, ran and removed by dpkg, no file left"
