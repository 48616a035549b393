/*
 * Looks up processes by id on POSIX systems: one function scans /proc for the children of a
 * process, the other asks the kernel whether an id is still in use.
 */
#include "child_processes.h"

#if !defined(_WIN32)
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace wpl::testing {

std::vector<long> ChildrenOf(long pid) {
  std::vector<long> children;
  std::error_code error;
  // With the error code given, a /proc that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    // Passes over entries that have no stat file and processes that ended during the scan.
    if (!std::getline(stat, text)) continue;
    // "pid (name) state ppid ...": the name may hold anything but ends at the last ')'.
    const std::size_t name_end = text.rfind(')');
    if (name_end == std::string::npos) continue;
    std::istringstream rest(text.substr(name_end + 1));
    std::string state;
    long parent = 0;
    if (rest >> state >> parent && parent == pid)
      children.push_back(std::stol(entry.path().filename().string()));
  }
  return children;
}

bool ProcessGone(long pid) {
  // Signal 0 delivers nothing and only checks the id. A failure with EPERM means the process
  // exists, so only ESRCH counts as gone.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace wpl::testing
#endif
