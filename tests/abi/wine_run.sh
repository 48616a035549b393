#!/usr/bin/env bash
# wine_run.sh PREFIX PROGRAM [ARGS...]: runs a Windows program under Wine in a private prefix,
# then ends the wineserver of that prefix. Exits with the program's status.
set -u
export WINEPREFIX="$1"
export WINEDEBUG=-all
shift
wine "$@"
status=$?
wineserver -k 2>/dev/null || true
exit "$status"
