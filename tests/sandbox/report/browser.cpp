/*
 * Finds a Chromium binary, runs it headless as a child process and returns the DOM it dumped, its
 * log and its exit status. DumpDom sends the child's output to two files under work_dir, polls
 * until the child ends or the time is up, then reads both files back. PageState cuts the page's
 * JSON out of that DOM. State between calls lives in work_dir alone, and the next DumpDom there
 * replaces it, so calls that overlap in time need different directories.
 */
#include "browser.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "../../common/host_fixture.h"

extern char** environ;

namespace wpl::testing {
namespace {

// Real time for one browser run. The virtual time budget among the flags counts the page's clock,
// so a browser that hangs is ended by this limit.
constexpr auto kBrowserTimeout = std::chrono::seconds(60);

// The regular file check matters because access with X_OK also succeeds on a directory that may be
// searched.
bool IsExecutable(const std::string& path) {
  return !path.empty() && std::filesystem::is_regular_file(path) && access(path.c_str(), X_OK) == 0;
}

// The text of an element as the DOM dump writes it: only &, <, > and no-break spaces escaped.
std::string Unescape(const std::string& text) {
  static const std::pair<std::string, std::string> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
  std::string out;
  // One pass from left to right, and replaced text is not scanned again: "&amp;lt;" becomes
  // "&lt;", not "<".
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, character] : kEntities) {
      if (text.compare(i, entity.size(), entity) == 0) {
        out += character;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace

// A non-empty WPL_CHROMIUM decides alone: if it names no executable the result is empty, without a
// fall back to PATH. reason is written only on failure.
std::string FindChromium(std::string& reason) {
  if (const char* set = std::getenv("WPL_CHROMIUM"); set != nullptr && *set != '\0') {
    if (IsExecutable(set)) return set;
    reason = std::string("WPL_CHROMIUM names no program: ") + set;
    return {};
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  // The name is the outer loop, so "chromium" in a late directory wins over "chromium-browser" in
  // an early one.
  for (const char* name : {"chromium", "chromium-browser"}) {
    // start may equal the size so that the empty entry after a trailing colon is tried too. For
    // "a:" the entries are "a" and "", and an empty entry means the current directory.
    for (std::size_t start = 0; start <= dirs.size();) {
      const std::size_t end = std::min(dirs.find(':', start), dirs.size());
      const std::string dir = dirs.substr(start, end - start);
      const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
      if (IsExecutable(candidate)) return candidate;
      start = end + 1;
    }
  }
  reason = "no chromium on PATH and WPL_CHROMIUM not set (scripts/deps.sh installs it)";
  return {};
}

bool BrowserRequired() {
  const char* ci = std::getenv("CI");
  if (ci == nullptr) return false;
  const std::string value = ci;
  return value == "true" || value == "TRUE" || value == "True" || value == "1";
}

std::vector<std::string> HeadlessChromiumFlags(const std::string& profile) {
  std::vector<std::string> flags = {"--headless",
                                    "--disable-gpu",
                                    "--disable-quic",
                                    "--no-first-run",
                                    "--disable-background-networking",
                                    "--disable-component-update",
                                    "--disable-sync",
                                    "--user-data-dir=" + profile};
  if (geteuid() == 0) flags.push_back("--no-sandbox");  // the browser's sandbox refuses root
  return flags;
}

BrowserResult DumpDom(const std::string& chromium, const std::string& url, const std::string& work_dir) {
  const std::string profile = work_dir + "/chromium-profile";
  // Removing the old profile keeps storage and cache of an earlier page from reaching this one.
  std::filesystem::remove_all(profile);
  std::vector<std::string> args = {chromium};
  for (const std::string& flag : HeadlessChromiumFlags(profile)) args.push_back(flag);
  for (const char* flag : {"--enable-logging=stderr", "--v=0", "--virtual-time-budget=10000"})
    args.push_back(flag);
  args.push_back("--dump-dom");
  args.push_back(url);
  // argv points into the strings of args, so args must be complete here and stay unchanged until
  // the spawn. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string out_path = work_dir + "/chromium-out.txt";
  const std::string err_path = work_dir + "/chromium-err.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  // With files instead of pipes the child cannot block on a full pipe while the parent only polls.
  posix_spawn_file_actions_addopen(&files, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, chromium.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);

  BrowserResult result;
  if (spawned != 0) {
    result.log = "cannot run " + chromium;
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + kBrowserTimeout;
  int status = 0;
  // With WNOHANG, waitpid returns 0 as long as the child still runs.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // After the kill this wait reaps the child. The status of -1 then marks the timeout, so
      // result.code keeps its -1.
      waitpid(pid, &status, 0);
      result.log = "the browser took too long\n";
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A browser ended by a signal has no exit status either and also leaves code at -1.
  if (status != -1 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.dom = ReadFileBytes(out_path);
  // Appended, so a timeout message stays in front of whatever the browser had logged by then.
  result.log += ReadFileBytes(err_path);
  return result;
}

// The opening tag must match the dumped markup to the letter. Malformed JSON throws nothing: it
// gives a discarded value, for which is_object() is false just as it is for null.
nlohmann::json PageState(const std::string& dom) {
  const std::string open = "<pre id=\"page-state\" hidden=\"\">";
  const std::size_t begin = dom.find(open);
  const std::size_t end = dom.find("</pre>", begin);
  if (begin == std::string::npos || end == std::string::npos) return nullptr;
  return nlohmann::json::parse(Unescape(dom.substr(begin + open.size(), end - begin - open.size())), nullptr,
                               false);
}

}  // namespace wpl::testing
