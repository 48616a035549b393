#pragma once
// The processes a process started, for the tests that check a sweep leaves none behind. POSIX
// only: read from /proc.

#include <filesystem>
#include <string>
#include <vector>

namespace wpl::testing {

#if !defined(_WIN32)
// The ids of the processes whose parent is pid.
std::vector<long> ChildrenOf(long pid);
// True when no process has that id (it ended and was waited for).
bool ProcessGone(long pid);
// True when the process has ended, waited for or not (a zombie whose new parent never waits).
bool ProcessEnded(long pid);

struct RunningSweep {
  std::vector<long> workers;
  std::filesystem::path folder;  // its private folder
};
// Waits up to 10 s until the sweep runs count workers and has made its folder in temp.
RunningSweep WaitForWorkers(long sweep, const std::string& temp, std::size_t count);
#endif

}  // namespace wpl::testing
