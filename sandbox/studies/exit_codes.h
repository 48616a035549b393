#pragma once
// The program's exit codes, and the outcomes they stand for: the command line ends with them, and
// a sweep or the live page reads by them how the runs of its workers ended.

#include "run/outcome.h"

namespace sandbox {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;     // a run that could not be made or finished
constexpr int kExitUsage = 2;       // bad input: scene, module file, saved game, options, goals
constexpr int kExitGoalFailed = 3;  // the run was done and a goal of it failed

constexpr int ExitCode(OutcomeKind kind) {
  switch (kind) {
    case OutcomeKind::Done:
      return kExitOk;
    case OutcomeKind::BadInput:
      return kExitUsage;
    case OutcomeKind::Failed:
      break;
  }
  return kExitFailure;
}

// The exit code of a run that was done: whether its goals all passed.
constexpr int ExitCodeOfGoals(bool all_passed) {
  return all_passed ? kExitOk : kExitGoalFailed;
}

// What a child run's exit code says; any code but these is a failure. A failed goal is part of a
// run that was done.
constexpr OutcomeKind OutcomeOfExitCode(int code) {
  if (code == kExitOk || code == kExitGoalFailed) return OutcomeKind::Done;
  return code == kExitUsage ? OutcomeKind::BadInput : OutcomeKind::Failed;
}

}  // namespace sandbox
