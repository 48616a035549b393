#!/usr/bin/env bash
# Makes the README's pictures from the current build: the built-in run's PNG, and the report page
# of the built-in run with damage 40 (the crate is destroyed) at the frame of the kill, as
# headless Chromium draws it. Builds the release tree first; writes docs/pictures/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j6 --target laser-sandbox wp_laser >/dev/null

out="$PWD/docs/pictures"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
sandbox="$PWD/build/release/bin/laser-sandbox"
(cd "$work" && "$sandbox" --png sandbox.png >/dev/null)
summary="$(cd "$work" && "$sandbox" --set damage=40 --no-png --html report.html)"
frame="$(sed -n 's/.*destroyed in frame \([0-9]*\).*/\1/p' <<<"$summary" | head -n 1)"
[ -n "$frame" ] || { echo "screenshots: the run destroyed nothing" >&2; exit 1; }

chromium="${WPL_CHROMIUM:-$(command -v chromium || command -v chromium-browser)}"
flags=(--headless --disable-gpu --hide-scrollbars --no-first-run --disable-background-networking
  --user-data-dir="$work/profile" --window-size=1400,1040 --virtual-time-budget=5000)
[ "$(id -u)" -ne 0 ] || flags+=(--no-sandbox)  # the browser's sandbox refuses root
"$chromium" "${flags[@]}" --screenshot="$work/report.png" "file://$work/report.html#frame=$frame" 2>/dev/null

cp "$work/sandbox.png" "$out/sandbox.png"
cp "$work/report.png" "$out/report.png"
echo "screenshots: docs/pictures/sandbox.png, docs/pictures/report.png (the page at frame $frame)"
ls -l "$out"
