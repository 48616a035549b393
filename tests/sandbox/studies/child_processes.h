#pragma once
// The processes a process started, for the tests that check a sweep leaves none behind. POSIX
// only: read from /proc.

#include <vector>

namespace wpl::testing {

#if !defined(_WIN32)
// The ids of the processes whose parent is pid.
std::vector<long> ChildrenOf(long pid);
// True when no process has that id (it ended and was waited for).
bool ProcessGone(long pid);
#endif

}  // namespace wpl::testing
