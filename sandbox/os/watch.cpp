// File change notification and Ctrl-C: inotify and a self-pipe on Linux, change notifications
// and a console control handler on Windows.

#include "watch.h"

#include <string>
#include <vector>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace {

// Writes that come within this time of the first are one change (an editor's save is several).
constexpr int kSettleMs = 100;

struct Place {
  std::string directory;  // "." for the current one
  std::string name;
};

// Splits at the last slash of either kind: "a/b.txt" gives "a" and "b.txt", and "b.txt" gives "."
// and "b.txt". For "/b.txt" the slash itself is kept as the directory, because an empty name would
// not mean the root.
Place PlaceOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

#if defined(_WIN32)
HANDLE g_interrupt = nullptr;

// Windows calls this on a thread of its own, so it just signals the event the wait is blocked on.
// TRUE stops the default handler from ending the process; other control types are passed on with
// FALSE.
BOOL WINAPI OnControl(DWORD type) {
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
  SetEvent(g_interrupt);
  return TRUE;
}

// Last write time and size of each file: a directory's notification may concern other files.
std::vector<std::string> Stamps(const std::vector<std::string>& paths) {
  std::vector<std::string> stamps;
  for (const std::string& path : paths) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) {
      // An unreadable file gets an empty stamp, which keeps one stamp per path and makes a
      // deletion or a later creation show as a difference.
      stamps.emplace_back();
      continue;
    }
    stamps.push_back(std::to_string(data.ftLastWriteTime.dwHighDateTime) + ":" +
                     std::to_string(data.ftLastWriteTime.dwLowDateTime) + ":" +
                     std::to_string(data.nFileSizeLow));
  }
  return stamps;
}

struct Watch {
  std::vector<std::string> files;
  std::vector<std::string> stamps;
  std::vector<HANDLE> changes;
};
#else
int g_interrupt_pipe[2] = {-1, -1};

// Runs inside a signal handler, where few calls are allowed; write is one of them. The byte makes
// the pipe readable, which wakes the poll in Platform_WaitForChange.
void OnInterrupt(int) {
  const char byte = 1;
  const ssize_t ignored = write(g_interrupt_pipe[1], &byte, 1);
  (void)ignored;
}

// directories runs parallel to files, with -1 where a directory could not be watched. Files in one
// directory share a descriptor, so the name is needed to tell them apart.
struct Watch {
  std::vector<std::string> files;
  int notify = -1;
  std::vector<int> directories;  // watch descriptor of each file's directory
};
#endif

}  // namespace

extern "C" void Platform_CatchInterrupt() {
#if defined(_WIN32)
  // Created once and before the handler that signals it. It resets itself when a wait sees it, so
  // one Ctrl-C ends one wait.
  if (g_interrupt == nullptr) g_interrupt = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnControl, TRUE);
#else
  // Close-on-exec: a program started later must not hold the pipe open.
  if (g_interrupt_pipe[0] < 0 && pipe2(g_interrupt_pipe, O_CLOEXEC) != 0) return;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
#endif
}

extern "C" long long Platform_WatchFiles(const char* const* paths, int count) {
  if (paths == nullptr || count <= 0) return 0;
  auto* watch = new Watch;
  watch->files.assign(paths, paths + count);
#if defined(_WIN32)
  watch->stamps = Stamps(watch->files);
  for (const std::string& file : watch->files) {
    const HANDLE change = FindFirstChangeNotificationA(
        PlaceOf(file).directory.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE);
    if (change != INVALID_HANDLE_VALUE) watch->changes.push_back(change);
  }
  const bool watching = !watch->changes.empty();
#else
  watch->notify = inotify_init1(IN_CLOEXEC);
  bool watching = false;
  for (const std::string& file : watch->files) {
    // The directory is watched, not the file: a save that renames a new file over the old one
    // would leave a file's own watch on the replaced inode.
    const int wd = watch->notify < 0 ? -1
                                     : inotify_add_watch(watch->notify, PlaceOf(file).directory.c_str(),
                                                         IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    watch->directories.push_back(wd);
    watching = watching || wd >= 0;
  }
#endif
  // One watched directory is enough to go on. Platform_CloseWatch copes with a half-built watch,
  // so it does the cleanup here.
  if (!watching) {
    Platform_CloseWatch(reinterpret_cast<long long>(watch));
    return 0;
  }
  return reinterpret_cast<long long>(watch);
}

extern "C" int Platform_WaitForChange(long long handle) {
  auto* watch = reinterpret_cast<Watch*>(handle);
  if (watch == nullptr) return -1;
#if defined(_WIN32)
  std::vector<HANDLE> waits;
  // The interrupt goes first because the lowest signalled index is reported: Ctrl-C wins over a
  // change that is signalled at the same time.
  if (g_interrupt != nullptr) waits.push_back(g_interrupt);
  const std::size_t first_change = waits.size();
  waits.insert(waits.end(), watch->changes.begin(), watch->changes.end());
  for (;;) {
    const DWORD got = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
    const std::size_t index = got - WAIT_OBJECT_0;
    if (got == WAIT_FAILED || index >= waits.size()) return -1;
    if (index < first_change) return 0;
    Sleep(kSettleMs);
    // Asked for again before the stamps are read, so a write that lands after the reading signals
    // the next wait.
    FindNextChangeNotification(waits[index]);
    std::vector<std::string> now = Stamps(watch->files);
    if (now != watch->stamps) {
      watch->stamps = std::move(now);
      return 1;
    }
  }
#else
  // Which events concern the files: the directory watched and the name in it.
  const auto ours = [watch](const inotify_event& event) {
    for (std::size_t i = 0; i < watch->files.size(); ++i) {
      // An event without a name has len 0. The queue overflow event is one, and its wd of -1 would
      // otherwise equal the entry of a directory that failed.
      if (event.wd == watch->directories[i] && event.len > 0 && PlaceOf(watch->files[i]).name == event.name)
        return true;
    }
    return false;
  };
  alignas(inotify_event) char buffer[4096];
  int timeout = -1;  // until the first change; then until the writes settle
  for (;;) {
    pollfd fds[2] = {{watch->notify, POLLIN, 0}, {g_interrupt_pipe[0], POLLIN, 0}};
    // Without a pipe one entry is polled and the second keeps its revents of 0. The full timeout
    // starts again at each pass: writes at 0, 60 and 120 ms return at about 220 ms.
    const int ready = poll(fds, g_interrupt_pipe[0] >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    if (ready == 0) return 1;  // the writes settled
    if ((fds[1].revents & POLLIN) != 0) {
      char byte = 0;
      return read(g_interrupt_pipe[0], &byte, 1) >= 0 ? 0 : -1;
    }
    const ssize_t length = read(watch->notify, buffer, sizeof buffer);
    if (length < 0 && errno != EINTR) return -1;
    // An interrupted read leaves length at -1, so the loop is skipped and poll runs again.
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (ours(*event)) timeout = kSettleMs;
      // Records vary in length: len counts the name with its padding, so it leads to the next
      // header.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
#endif
}

extern "C" void Platform_CloseWatch(long long handle) {
  auto* watch = reinterpret_cast<Watch*>(handle);
  if (watch == nullptr) return;
#if defined(_WIN32)
  for (const HANDLE change : watch->changes) FindCloseChangeNotification(change);
#else
  if (watch->notify >= 0) close(watch->notify);
#endif
  delete watch;
}
