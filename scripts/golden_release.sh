#!/usr/bin/env bash
# The release tree's laser-sandbox, the build the sandbox command runs, runs the built-in scene:
# its event log must be the recorded one and its picture the debug build's, byte for byte.
# Builds both trees.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target laser-sandbox
cmake --preset debug >/dev/null
cmake --build --preset debug --target laser-sandbox

run="$PWD/build/release/golden-run"
rm -rf "$run"
mkdir -p "$run/debug"
if ! (cd "$run" && "$OLDPWD/build/release/bin/laser-sandbox" --events-draw --events events.jsonl >output.txt 2>&1); then
  cat "$run/output.txt" >&2
  exit 1
fi
(cd "$run/debug" && "$OLDPWD/build/debug/bin/laser-sandbox" >output.txt 2>&1)

if ! cmp "$run/events.jsonl" tests/sandbox/golden/builtin_events.jsonl; then
  echo "release laser-sandbox: the event log differs from tests/sandbox/golden/builtin_events.jsonl" >&2
  exit 1
fi
if ! cmp "$run/sandbox.png" "$run/debug/sandbox.png"; then
  echo "release laser-sandbox: the picture differs from the debug build's" >&2
  exit 1
fi
echo "release laser-sandbox: the recorded event log, and the debug build's picture ($(stat -c %s "$run/sandbox.png") bytes)"
