#!/usr/bin/env bash
# not_run_check.sh LEG LOG [ALLOWED]: fails when the list of tests that did not run in a leg's
# CTest output (LOG) holds a test that is neither disabled nor named in the file ALLOWED, so a
# check that skipped cannot pass as one that ran.
set -euo pipefail
leg="$1" log="$2" allowed="${3:-}"
unexpected=()
while IFS= read -r line; do
  [[ "$line" =~ ^[[:space:]]*[0-9]+\ -\ (.*)\ \(([^\)]*)\)$ ]] || continue
  name="${BASH_REMATCH[1]}" why="${BASH_REMATCH[2]}"
  [ "$why" = Disabled ] && continue
  if [ -n "$allowed" ] && grep -v '^#' "$allowed" | grep -qxF -- "$name"; then continue; fi
  unexpected+=("$name ($why)")
done < <(sed -n '/^The following tests did not run:$/,/^$/p' "$log")
if [ ${#unexpected[@]} -gt 0 ]; then
  echo "$leg: tests that did not run and are not allowed to skip${allowed:+ (see $allowed)}:" >&2
  printf '  %s\n' "${unexpected[@]}" >&2
  exit 1
fi
