# shellcheck shell=bash
# Sourced: wine_session_start PREFIX keeps one Wine server running in PREFIX (made if missing)
# until the sourcing script exits, so the programs run under it share one start-up. The server
# is ended (and waited for) at exit beside whatever else the script does then.
source "$(dirname "${BASH_SOURCE[0]}")/exit_trap.sh"

wine_session_start() {
  mkdir -p "$1"
  WINEPREFIX="$(cd "$1" && pwd)"
  export WINEPREFIX
  wineserver -p </dev/null >/dev/null 2>&1
  on_exit "WINEPREFIX=$(printf %q "$WINEPREFIX") wine_session_end"
  # Wine's own services start here; detached from our output, which they would hold open.
  "$(dirname "${BASH_SOURCE[0]}")/wine.sh" wineboot </dev/null >/dev/null 2>&1
}

# Ends the server of WINEPREFIX and waits until it is gone.
wine_session_end() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
}
