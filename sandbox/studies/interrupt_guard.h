#pragma once
// While it lives, Ctrl-C and SIGTERM end the runs' processes instead of the study (a sweep, a
// search), which then removes its folder and ends as interrupted.

#include "os/process.h"

namespace sandbox {

class InterruptGuard {
 public:
  InterruptGuard() { Platform_EndChildrenOnInterrupt(1); }
  ~InterruptGuard() { Platform_EndChildrenOnInterrupt(0); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

}  // namespace sandbox
