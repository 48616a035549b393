/*
 * Reads the process table under /proc to find a process's children and to tell whether a process
 * has ended. WaitForWorkers polls ChildrenOf together with the temp folder until a sweep is under
 * way. ProcessEnded builds on ProcessGone and adds the zombie case.
 */
#include "child_processes.h"

#if !defined(_WIN32)
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace wpl::testing {

std::vector<long> ChildrenOf(long pid) {
  std::vector<long> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    // A process may end between the listing and this read; its entry is then skipped.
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
  // Signal 0 delivers nothing and only checks the id. Another error, such as EPERM, means that the
  // process exists, and so does a zombie.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool ProcessEnded(long pid) {
  if (ProcessGone(pid)) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const std::size_t name_end = text.rfind(')');
  // The state letter stands two places after the last ')': in "42 (sh) Z 1" that is index 6, and Z
  // is at 8.
  return name_end != std::string::npos && text.size() > name_end + 2 && text[name_end + 2] == 'Z';
}

// On a timeout the result holds what was found so far, so callers must check it. The folder is
// whichever entry of temp is listed last, so temp should hold nothing else.
RunningSweep WaitForWorkers(long sweep, const std::string& temp, std::size_t count) {
  RunningSweep running;
  for (int wait = 0; wait < 1000 && (running.workers.size() < count || running.folder.empty()); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    running.workers = ChildrenOf(sweep);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temp, error)) running.folder = entry.path();
  }
  return running;
}

}  // namespace wpl::testing
#endif
