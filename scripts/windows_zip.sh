#!/usr/bin/env bash
# scripts/windows_zip.sh TREE ZIP: the Windows zip of a Windows build tree's install (the
# mingw-sandbox tree's, as scripts/package.sh makes it), in one folder wp_laser-<version>-win32.
# The same trees give the same bytes: every entry dated the newest release's day of CHANGELOG.md
# (00:00 UTC), in name order, with no extra fields (no owner, no other times); the programs and
# libraries the install strips get that day as their header's time stamp (SOURCE_DATE_EPOCH),
# not the hour of the strip.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tree="$(cd "$1" && pwd)"
zip="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
version="$(sed -n 's/^project(wp_laser VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
day="$(sed -n 's/^## [0-9.]* (\([0-9-]*\))$/\1/p' "$root/CHANGELOG.md" | head -n 1)"
name="wp_laser-$version-win32"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
SOURCE_DATE_EPOCH="$(date -u -d "$day" +%s)" cmake --install "$tree" --prefix "$stage/$name" --strip >/dev/null
chmod -R u=rwX,go=rX "$stage/$name"
export TZ=UTC
find "$stage/$name" -exec touch -h -d "$day 00:00:00" {} +
rm -f "$zip"
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | zip -q -X -D -9 "$zip" -@)
