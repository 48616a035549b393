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
exited="$(mktemp)"
trap 'rm -f "$output" "$errors" "$exited"' EXIT

finished() {
  if [[ " $* " == *" --gtest_list_tests "* ]]; then
    return 0
  fi
  grep -q '^\[  PASSED  \]' "$output" && ! grep -q '^\[  FAILED  \]' "$output" &&
    ! grep -q '^\[  LEAKED  \]' "$errors"
}

for attempt in 1 2 3; do
  # Both streams reach the caller as they are, each copied to a file to judge by; the pipelines
  # end only when both copies are complete.
  {
    set +e  # a subshell: the status is taken, not acted on
    wine "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2 3>&-
    echo "${PIPESTATUS[0]}" >"$exited"
  } 3>&1 | tee "$output"
  status="$(cat "$exited")"
  [ "$status" -eq 139 ] || exit "$status"
  if ! finished "$@"; then
    echo "wine.sh: Wine died of SIGSEGV before the program's output showed it passed: $*" >&2
    exit "$status"
  fi
  echo "wine.sh: Wine died of SIGSEGV after the program had done its work (attempt $attempt): $*" >&2
done
exit "$status"
