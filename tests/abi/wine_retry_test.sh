#!/usr/bin/env bash
# wine_retry_test.sh WINE_SH: scripts/wine.sh run over a stand-in for wine that dies of SIGSEGV
# after printing what a test program prints. A death is retried only when that output shows every
# test passed (or is a list of tests); what the program printed reaches the caller unchanged.
set -uo pipefail
wine_sh="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/path" "$work/bin"
# The stand-in prints $FIRST_OUT (and $FIRST_ERR to stderr) and exits $FIRST_STATUS on its first
# run, and prints "again" and exits 0 on every later run.
cat >"$work/path/wine" <<'WINE'
#!/usr/bin/env bash
count=$(( $(cat "$RUNS" 2>/dev/null || echo 0) + 1 ))
echo "$count" >"$RUNS"
if [ "$count" -eq 1 ]; then
  # A service Wine starts outlives the program, holding what it was given as output.
  [ -n "${SERVICE:-}" ] && sleep 20 &
  printf '%b' "$FIRST_OUT"
  printf '%b' "$FIRST_ERR" >&2
  exit "$FIRST_STATUS"
fi
echo again
exit 0
WINE
chmod +x "$work/path/wine"

passed='[==========] 2 tests from 1 test suite ran. (5 ms total)\n[  PASSED  ] 2 tests.\n'
failed='[ RUN      ] A.B\n[  FAILED  ] A.B (1 ms)\n[==========] 2 tests from 1 test suite ran.\n[  PASSED  ] 1 test.\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] A.B\n'
# what, arguments, first output, first stderr, first status, expected status, expected runs
cases=(
  "passed, then Wine died|--gtest_filter=A.*|$passed||139|0|2"
  "failed, then Wine died|--gtest_filter=A.*|$failed||139|139|1"
  "passed but leaked, then Wine died|--gtest_filter=A.*|$passed|[  LEAKED  ] A.B left 1 tracked block(s):\\n|139|139|1"
  "died before its summary|--gtest_filter=A.*|[ RUN      ] A.B\\n||139|139|1"
  "a list of tests, then Wine died|--gtest_list_tests|A.\\n  B\\n||139|0|2"
  "not a test program, died|--events-draw|||139|139|1"
  "failed and said so|--gtest_filter=A.*|$failed||1|1|1"
  "passed|--gtest_filter=A.*|$passed||0|0|1"
  "passed, leaving a service running|--gtest_filter=A.*|$passed||0|0|1|service"
)
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r what args out err status want_status want_runs service <<<"$entry"
  rm -f "$work/runs"
  started=$SECONDS
  got_out="$(RUNS="$work/runs" FIRST_OUT="$out" FIRST_ERR="$err" FIRST_STATUS="$status" SERVICE="$service" \
    WINEPREFIX="$work/prefix" PATH="$work/path:$PATH" timeout 60 "$wine_sh" "$work/bin/program.exe" "$args" \
    2>"$work/stderr")"
  got_status=$?
  if [ $((SECONDS - started)) -gt 10 ]; then
    echo "FAILED: $what: wine.sh waited for what the program left running"
    failures=$((failures + 1))
  fi
  got_runs="$(cat "$work/runs")"
  expected_out="$(printf '%b' "$out")"
  [ "$want_runs" -gt 1 ] && expected_out="$(printf '%b' "$out"; echo again)"
  if [ "$got_status" != "$want_status" ] || [ "$got_runs" != "$want_runs" ] || [ "$got_out" != "$expected_out" ]; then
    echo "FAILED: $what: status $got_status (expected $want_status), runs $got_runs (expected $want_runs)"
    [ "$got_out" != "$expected_out" ] && echo "  output differs: [$got_out]"
    failures=$((failures + 1))
  fi
  if [ -n "$err" ] && ! grep -qF "$(printf '%b' "$err")" "$work/stderr"; then
    echo "FAILED: $what: the program's error output did not reach the caller"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "wine.sh: ${#cases[@]} cases as expected"
[ "$failures" -eq 0 ]
