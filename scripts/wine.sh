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
# an exception code under Wine, never a signal, so a death by SIGSEGV is retried.
for attempt in 1 2 3; do
  status=0
  wine "$@" || status=$?
  [ "$status" -eq 139 ] || exit "$status"
  echo "wine.sh: Wine died of SIGSEGV (attempt $attempt): $*" >&2
done
exit "$status"
