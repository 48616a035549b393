#!/usr/bin/env bash
# Runs a 32-bit Windows program under Wine, quietly, in a private prefix: WINEPREFIX if set,
# else a "wine" folder in the program's build tree (beside its bin folder).
set -euo pipefail
program="$1"
WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "$program")/.." && pwd)/wine}"
export WINEPREFIX WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"  # no Mono or Gecko installer prompts

# Wine 8.0 now and then dies of SIGSEGV itself while ending a process that still has a second
# thread (GoogleTest keeps one on Windows to watch its thread-locals). A fault of the program is
# an exception code under Wine, never a signal. So a death by SIGSEGV is retried, but only when
# the program had done its work: GoogleTest's summary says every test passed, or it listed the
# tests. Any other death keeps its status, so a test that failed before Wine died fails.
output="$(mktemp)"
errors="$(mktemp)"
trap 'rm -f "$output" "$errors"' EXIT

finished() {
  if [[ " $* " == *" --gtest_list_tests "* ]]; then
    return 0
  fi
  grep -q '^\[  PASSED  \]' "$output" && ! grep -q '^\[  FAILED  \]' "$output" &&
    ! grep -q '^\[  LEAKED  \]' "$errors"
}

exec 3<&0  # the program's input (a job in the background would get /dev/null)
for attempt in 1 2 3; do
  # The program writes to files, which reach the caller as they grow and are kept to judge by.
  # Files, not pipes: the services Wine starts keep what they were given open long after.
  # Emptied here, before the copies start: the program's own redirection empties them only once
  # it runs, and a copy started first would pass on the last attempt's output again.
  : >"$output"
  : >"$errors"
  wine "$@" <&3 >"$output" 2>"$errors" 3<&- &
  program=$!
  tail -n +1 -s 0.05 -f --pid="$program" "$output" 3<&- &
  copy_output=$!
  tail -n +1 -s 0.05 -f --pid="$program" "$errors" >&2 3<&- &
  copy_errors=$!
  status=0
  wait "$program" || status=$?
  wait "$copy_output" "$copy_errors" || true
  [ "$status" -eq 139 ] || exit "$status"
  if ! finished "$@"; then
    echo "wine.sh: Wine died of SIGSEGV before the program's output showed it passed: $*" >&2
    exit "$status"
  fi
  echo "wine.sh: Wine died of SIGSEGV after the program had done its work (attempt $attempt): $*" >&2
done
exit "$status"
