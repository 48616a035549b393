#!/usr/bin/env bash
# The cross-built laser-sandbox.exe runs the built-in scene under Wine, beside the shipped
# (Release) wp_laser.dll: its event log must be the recorded one and its picture the debug
# build's, byte for byte. Builds both trees.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$PWD/build/mingw-tests"
cmake --preset mingw-tests >/dev/null
cmake --build --preset mingw-tests --target laser-sandbox shipped_plugin
cmake --preset debug >/dev/null
cmake --build --preset debug --target laser-sandbox
source scripts/wine_session.sh
wine_session_start "$build/wine"

run="$build/golden-run"
rm -rf "$run"
mkdir -p "$run/linux"
if ! (cd "$run" && "$OLDPWD/scripts/wine.sh" "$build/bin/laser-sandbox.exe" --events-draw --events events.jsonl \
  >output.txt 2>&1); then
  cat "$run/output.txt" >&2
  exit 1
fi
(cd "$run/linux" && "$OLDPWD/build/debug/bin/laser-sandbox" >output.txt 2>&1)

if ! cmp "$run/events.jsonl" tests/sandbox/golden/builtin_events.jsonl; then
  echo "laser-sandbox.exe: the event log differs from tests/sandbox/golden/builtin_events.jsonl" >&2
  exit 1
fi
if ! cmp "$run/sandbox.png" "$run/linux/sandbox.png"; then
  echo "laser-sandbox.exe: the picture differs from the debug build's" >&2
  exit 1
fi
echo "laser-sandbox.exe under Wine: the recorded event log, and the debug build's picture ($(stat -c %s "$run/sandbox.png") bytes)"
