# shellcheck shell=bash
# Sourced: wine_session_start PREFIX keeps one Wine server running in PREFIX (made if missing)
# until the sourcing script exits, so the programs run under it share one start-up.
wine_session_start() {
  mkdir -p "$1"
  WINEPREFIX="$(cd "$1" && pwd)"
  export WINEPREFIX
  wineserver -p </dev/null >/dev/null 2>&1
  trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
  # Wine's own services start here; detached from our output, which they would hold open.
  "$(dirname "${BASH_SOURCE[0]}")/wine.sh" wineboot </dev/null >/dev/null 2>&1
}
