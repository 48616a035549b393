#!/usr/bin/env bash
# The packages scripts/package.sh made (build/packages), each unpacked into an empty folder and
# run from there: the built-in scene must give the recorded event log byte for byte and
# --version the project's version; the tarball also once its tree is moved. The Debian package
# is checked by lintian first (no error, no warning), and its manual page. The Windows zip: the
# drop-in folder's files, CRLF texts and no stand-in library; the same bytes when made again;
# its sandbox folder's scene under Wine; and the sample engine host built from it in Microsoft's
# binary interface and run under Wine. As root, or with sudo, the Debian package is then
# installed with dpkg, run, and removed, leaving none of its files.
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
# Debian's checker: no error and no warning.
if ! lintian --allow-root --fail-on error,warning "$deb"; then
  echo "$(basename "$deb"): lintian found the errors or warnings above" >&2
  exit 1
fi
echo "$(basename "$deb"): lintian, no error or warning"
dpkg-deb -x "$deb" "$work/deb"
check_run "$(basename "$deb"), unpacked" "$work/deb/usr/bin/laser-sandbox"
# The manual page names every option --help does.
manual="$(zcat "$work/deb/usr/share/man/man1/laser-sandbox.1.gz" | sed 's/\\-/-/g')"
for option in $("$work/deb/usr/bin/laser-sandbox" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  if ! grep -q -- "$option" <<<"$manual"; then
    echo "$(basename "$deb"): the manual page does not name $option" >&2
    exit 1
  fi
done

zip="$packages/wp_laser-$version-win32.zip"
zip_name="$(basename "$zip")"
unzip -q "$zip" -d "$work/zip"
unpacked="$work/zip/wp_laser-$version-win32"
drop_in="$unpacked/wp_laser"
sandbox="$unpacked/sandbox"
# The engine's drop-in folder: the shipped DLL, PDB and import library, byte for byte, the map,
# the module file and the texts; none of the
# stand-in engine's libraries, which would replace the engine's own.
wanted=(wp_laser.dll wp_laser.pdb wp_laser.lib wp_laser.map laser.txt INSTALL.txt CHANGELOG.txt LICENSE.txt)
for file in wp_laser.dll wp_laser.pdb wp_laser.lib; do
  if ! cmp "$drop_in/$file" "build/mingw/bin/$file"; then
    echo "$zip_name: wp_laser/$file is not the shipped tree's" >&2
    exit 1
  fi
done
for file in "${wanted[@]}"; do
  if [ ! -f "$drop_in/$file" ]; then
    echo "$zip_name: wp_laser/$file is missing" >&2
    exit 1
  fi
done
if ls "$drop_in" | grep -qi '^\(hx.*\|libhxengine\)\.dll$'; then
  echo "$zip_name: wp_laser/ holds the stand-in engine's libraries: $(ls "$drop_in" | grep -i 'hx.*\.dll$' | tr '\n' ' ')" >&2
  exit 1
fi
# Its texts end their lines in CRLF, as Save writes the module file; the licence is MIT's.
for file in laser.txt INSTALL.txt CHANGELOG.txt LICENSE.txt; do
  lines="$(tr -cd '\n' <"$drop_in/$file" | wc -c)"
  if [ "$lines" -eq 0 ] || [ "$(grep -c $'\r$' "$drop_in/$file")" -ne "$lines" ]; then
    echo "$zip_name: wp_laser/$file has lines that do not end in CRLF" >&2
    exit 1
  fi
done
if ! tr -d '\r' <"$drop_in/laser.txt" | cmp -s - examples/laser.txt; then
  echo "$zip_name: wp_laser/laser.txt is not examples/laser.txt" >&2
  exit 1
fi
if ! grep -q '^MIT License' "$drop_in/LICENSE.txt" || ! grep -q 'the wp_laser authors' "$drop_in/LICENSE.txt"; then
  echo "$zip_name: wp_laser/LICENSE.txt is not the MIT licence of the wp_laser authors" >&2
  exit 1
fi
echo "$zip_name: the drop-in holds ${wanted[*]}, its texts with CRLF ends, no stand-in library"

# Made again from the same trees, the zip is the same bytes; every entry has the fixed time.
scripts/windows_zip.sh build/mingw-sandbox "$work/again.zip"
if ! cmp "$zip" "$work/again.zip"; then
  echo "$zip_name: a second zip of the same trees differs" >&2
  exit 1
fi
day="$(sed -n 's/^## [0-9.]* (\([0-9-]*\))$/\1/p' CHANGELOG.md | head -n 1)"
times="$(TZ=UTC zipinfo -T "$zip" | awk '$1 ~ /^-/ {print $7}' | sort -u)"
if [ "$times" != "$(echo "$day" | tr -d -).000000" ]; then
  echo "$zip_name: entry times $times, not the release day $day" >&2
  exit 1
fi
echo "$zip_name: made twice, the same bytes; every entry dated $day"

source scripts/wine_session.sh
wine_session_start "$work/wine"  # a prefix of its own, new each run
check_run "$zip_name, its sandbox folder, under Wine" "$sandbox/laser-sandbox.exe" "$root/scripts/wine.sh"

# The sample engine host, built from the zip's header and source alone in Microsoft's binary
# interface, run under Wine in a folder of the drop-in and the engine's libraries (the stand-ins).
host="$work/engine-host"
mkdir -p "$host"
cp "$drop_in"/* "$host/"
cp "$sandbox"/hx*.dll "$sandbox/libhxengine.dll" "$host/"
clang++ --target=i686-pc-windows-msvc -std=c++17 -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti -O1 \
  -Wall -Wextra -Werror -I"$unpacked/sdk/include/sdk" -c "$unpacked/sdk/engine_host/engine_host.cpp" \
  -o "$host/engine_host.obj"
mingw_lib=/usr/i686-w64-mingw32/lib  # mingw-w64's import libraries of the system DLLs
lld-link /nologo /entry:EngineHostMain /subsystem:console /nodefaultlib /safeseh:no /out:"$host/engine_host.exe" \
  "$host/engine_host.obj" "$mingw_lib/libkernel32.a" "$mingw_lib/libmsvcrt.a"
if ! (cd "$host" && "$root/scripts/wine.sh" ./engine_host.exe >output.txt 2>&1) ||
  ! grep -q '^engine host: done' "$host/output.txt" ||
  ! grep -q $'^impulse = 100.00000\r$' "$host/engine_host_laser.txt"; then
  cat "$host/output.txt" >&2
  echo "$zip_name: the sample engine host failed, or its saved module file is not as Save writes it" >&2
  exit 1
fi
echo "$zip_name: the sample engine host built from the zip and ran: $(grep -c '^ok:' "$host/output.txt") steps"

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
