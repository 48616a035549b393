// Child processes: posix_spawn on POSIX, CreateProcess on Windows.

#include "process.h"

#include <cerrno>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a child program with its output sent to two files, then waits for its exit code. The
// start call hands back one integer, a process HANDLE on Windows and a pid on POSIX, with 0 for
// failure. The wait call takes that integer once, because waiting closes the HANDLE or reaps the
// pid.
extern char** environ;
#endif

namespace {

#if defined(_WIN32)
// One argument quoted the way the C runtime splits a command line back into argv.
void AppendQuoted(std::string& line, const std::string& arg) {
  if (!line.empty()) line += ' ';
  // An empty argument still gets quotes, or it would vanish from the child's argv.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += arg;
    return;
  }
  line += '"';
  // A run of backslashes is held back until the next character shows whether it needs doubling:
  // a\"b comes out as "a\\\"b", one backslash before the quote becoming three.
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');  // before the closing quote
  line += '"';
}

HANDLE OpenOutput(const char* path) {
  // TRUE makes the handle inheritable, without which the child could not write to it.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}
#endif

}  // namespace

extern "C" long long Platform_StartProcess(const char* const* argv, const char* stdout_path,
                                           const char* stderr_path) {
  if (argv == nullptr || argv[0] == nullptr || stdout_path == nullptr || stderr_path == nullptr) return 0;
#if defined(_WIN32)
  std::string line;
  for (const char* const* arg = argv; *arg != nullptr; ++arg) AppendQuoted(line, *arg);
  HANDLE out = OpenOutput(stdout_path);
  HANDLE err = OpenOutput(stderr_path);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                       CreateProcessA(argv[0], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process) != 0;
  // A started child holds its own inherited copies, so these are closed on success and failure
  // alike.
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!started) return 0;
  CloseHandle(process.hThread);
  return reinterpret_cast<long long>(process.hProcess);
#else
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  pid_t pid = 0;
  // The addopen calls only record the opens, which take place in the child; the first failure
  // skips the rest.
  const int failed =
      posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) != 0 ||
      posix_spawn_file_actions_addopen(&actions, 2, stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) != 0 ||
      posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) != 0;
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : static_cast<long long>(pid);
#endif
}

extern "C" int Platform_WaitProcess(long long handle) {
  // 0 is a failed start, and waitpid would take it as any child in the caller's process group.
  if (handle == 0) return -1;
#if defined(_WIN32)
  HANDLE process = reinterpret_cast<HANDLE>(handle);
  DWORD code = 0;
  const bool done =
      WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return done ? static_cast<int>(code) : -1;
#else
  int status = 0;
  pid_t got = 0;
  // A signal handled during the wait ends waitpid early with EINTR, while the child may still be
  // running.
  do {
    got = waitpid(static_cast<pid_t>(handle), &status, 0);
  } while (got < 0 && errno == EINTR);
  // A child killed by a signal has no exit code, so it gives -1.
  if (got < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}
