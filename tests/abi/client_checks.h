#pragma once
// The Microsoft-ABI clients' checks: each failure printed at once (a broken table may crash the
// next call), the counts printed and turned into the exit code at the end.

#include "system_calls.h"

namespace client {

inline int g_passed = 0;
inline int g_failed = 0;

inline void Check(bool ok, const char* what) {
  if (ok) {
    ++g_passed;
  } else {
    ++g_failed;
    printf("FAILED: %s\n", what);
    fflush(nullptr);
  }
}

// Prints "N passed, M failed" and ends the process: 0 when nothing failed.
inline void Finish() {
  printf("%d passed, %d failed\n", g_passed, g_failed);
  fflush(nullptr);
  ExitProcess(g_failed == 0 ? 0 : 1);
}

}  // namespace client
