# shellcheck shell=bash
# Sourced: on_exit COMMAND adds COMMAND to what the sourcing script does when it exits, after
# what was added before it; nothing replaces the EXIT trap, so each part's clean-up runs however
# the others set theirs up. A command that fails does not stop the ones after it.
if [ -z "${exit_trap_commands+set}" ]; then
  exit_trap_commands=()
  exit_trap_run() {
    local status=$? command
    for command in "${exit_trap_commands[@]}"; do
      eval "$command" || true
    done
    return "$status"
  }
  trap exit_trap_run EXIT
fi

on_exit() {
  exit_trap_commands+=("$1")
}
