#!/usr/bin/env bash
# Fuzzes one target for MINUTES (fractions allowed) from its committed corpus, with the fuzz
# preset's build. Inputs that reach new code are merged into fuzz/corpus/TARGET (FUZZ_MERGE=0
# keeps the corpus as it is); a crash or a broken property stops the run and its input is
# left in build/fuzz/findings/TARGET/.
#   scripts/fuzz.sh module_file|scene|saved_game|picture|live_request MINUTES
set -euo pipefail
cd "$(dirname "$0")/.."
targets="module_file scene saved_game picture live_request"
if [ $# -ne 2 ] || ! [[ " $targets " == *" $1 "* ]] || ! [[ "$2" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: $0 {${targets// /|}} MINUTES" >&2
  exit 2
fi
target="$1"
seconds=$(awk -v m="$2" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')

scripts/deps.sh ci
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "fuzz_$target"

program="build/fuzz/bin/fuzz_$target"
corpus="fuzz/corpus/$target"
work="build/fuzz/campaign/$target"
findings="build/fuzz/findings/$target"
mkdir -p "$work" "$findings"
options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/")
[ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$program" "${options[@]}" "$work" "$corpus"
if [ "${FUZZ_MERGE:-1}" != 0 ]; then
  "$program" -merge=1 "$corpus" "$work"
fi
