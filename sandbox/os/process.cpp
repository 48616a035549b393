// Child processes: posix_spawn on POSIX, CreateProcess with an explicit handle list on Windows.
// Every child is kept in a table of ids that the interruption handler can walk without locks.

#include "process.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#if defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 34)
#define WPL_SPAWN_CLOSEFROM 1
#endif
#endif

extern char** environ;
#endif

namespace {

// Children alive at once: a sweep's workers and what is started beside them.
constexpr int kMaxChildren = 8192;

// Process ids (POSIX) or handles (Windows) of the children alive; 0 is a free slot.
std::atomic<long long> g_children[kMaxChildren];
std::atomic<int> g_interrupted{0};
std::atomic<bool> g_ending_children{false};
// Platform_EndProcess and Forget take turns: once forgotten, a child is never ended. A spin
// lock: both are rare and short, and the win32 thread model of the shipped build has no mutex.
std::atomic_flag g_forgetting = ATOMIC_FLAG_INIT;

class ForgettingLock {
 public:
  ForgettingLock() {
    while (g_forgetting.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~ForgettingLock() { g_forgetting.clear(std::memory_order_release); }
  ForgettingLock(const ForgettingLock&) = delete;
  ForgettingLock& operator=(const ForgettingLock&) = delete;
};

void EndChild(long long child);

// Kept until the child is waited for, so the handler never ends an id that was reused.
void Remember(long long child) {
  for (std::atomic<long long>& slot : g_children) {
    long long free = 0;
    if (slot.compare_exchange_strong(free, child)) break;
  }
  // An interruption that came while the child started has not seen it.
  if (g_interrupted.load() != 0) EndChild(child);
}

bool Known(long long child) {
  for (const std::atomic<long long>& slot : g_children) {
    if (slot.load() == child) return true;
  }
  return false;
}

void Forget(long long child) {
  const ForgettingLock lock;
  for (std::atomic<long long>& slot : g_children) {
    long long mine = child;
    if (slot.compare_exchange_strong(mine, 0)) return;
  }
}

void EndEveryChild() {
  for (std::atomic<long long>& slot : g_children) {
    const long long child = slot.load();
    if (child != 0) EndChild(child);
  }
}

#if defined(_WIN32)
void EndChild(long long child) {
  TerminateProcess(reinterpret_cast<HANDLE>(child), 1);
}

BOOL WINAPI OnControl(DWORD type) {
  if (!g_ending_children.load()) return FALSE;
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT) return FALSE;
  g_interrupted.store(static_cast<int>(type) + 1);
  EndEveryChild();
  return TRUE;
}

// One argument quoted the way the C runtime splits a command line back into argv.
void AppendQuoted(std::string& line, const std::string& arg) {
  if (!line.empty()) line += ' ';
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += arg;
    return;
  }
  line += '"';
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

HANDLE OpenOutput(const char* path, bool append) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(path, append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Every child is in this job, which ends them all when its last handle closes: when this process
// ends, however it ends. Null when none could be made (the children still end with their pipes).
HANDLE ChildrenJob() {
  static const HANDLE job = [] {
    HANDLE made = CreateJobObjectA(nullptr, nullptr);  // not inheritable
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits) == 0) {
      CloseHandle(made);
      return HANDLE{nullptr};
    }
    return made;
  }();
  return job;
}

// Starts the program with its standard handles (inheritable; a null input: none) and nothing
// else: the handle list keeps every other inheritable handle of this process, such as another
// child's pipe made at the same time, out of it. It runs once it is in the children's job.
long long Start(const char* const* argv, HANDLE in, HANDLE out, HANDLE err) {
  std::string line;
  for (const char* const* arg = argv; *arg != nullptr; ++arg) AppendQuoted(line, *arg);
  HANDLE handles[3] = {};
  DWORD count = 0;
  for (const HANDLE handle : {in, out, err}) {
    if (handle != nullptr) handles[count++] = handle;
  }
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string list_bytes(size, '\0');
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_bytes.data());
  if (InitializeProcThreadAttributeList(list, 1, 0, &size) == 0) return 0;
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in;
  startup.StartupInfo.hStdOutput = out;
  startup.StartupInfo.hStdError = err;
  startup.lpAttributeList = list;
  PROCESS_INFORMATION process{};
  const bool started = UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                                 count * sizeof(HANDLE), nullptr, nullptr) != 0 &&
                       CreateProcessA(argv[0], line.data(), nullptr, nullptr, TRUE,
                                      EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr,
                                      &startup.StartupInfo, &process) != 0;
  DeleteProcThreadAttributeList(list);
  if (!started) return 0;
  if (const HANDLE job = ChildrenJob(); job != nullptr) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  const long long child = reinterpret_cast<long long>(process.hProcess);
  Remember(child);
  return child;
}

// A pipe whose child's end (read end for the child's input) alone is inheritable.
bool MakePipe(HANDLE& read, HANDLE& write, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (CreatePipe(&read, &write, &inherit, 0) == 0) return false;
  SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
  return true;
}
#else
void EndChild(long long child) {
  kill(static_cast<pid_t>(child), SIGKILL);
}

struct sigaction g_previous_int {};
struct sigaction g_previous_term {};

void OnInterrupt(int signal) {
  g_interrupted.store(signal);
  EndEveryChild();
}

// Every descriptor above the standard streams is closed in the child, close-on-exec or not (a
// socket another thread accepted a moment ago is not yet): added last, after the streams are set.
bool CloseTheRest(posix_spawn_file_actions_t& actions) {
#if defined(WPL_SPAWN_CLOSEFROM)
  return posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
#else
  // Each descriptor open now; one opened after this look is close-on-exec or another's race.
  const long most = sysconf(_SC_OPEN_MAX);
  const int end = most > 0 && most < 65536 ? static_cast<int>(most) : 65536;
  for (int fd = 3; fd < end; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 && posix_spawn_file_actions_addclose(&actions, fd) != 0) return false;
  }
  return true;
#endif
}

long long Start(const char* const* argv, posix_spawn_file_actions_t& actions) {
  if (!CloseTheRest(actions)) return 0;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) return 0;
  Remember(pid);
  return pid;
}
#endif

}  // namespace

extern "C" long long Platform_StartProcess(const char* const* argv, const char* stdout_path,
                                           const char* stderr_path) {
  if (argv == nullptr || argv[0] == nullptr || stdout_path == nullptr || stderr_path == nullptr) return 0;
#if defined(_WIN32)
  HANDLE out = OpenOutput(stdout_path, false);
  HANDLE err = OpenOutput(stderr_path, false);
  const long long child =
      out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE ? Start(argv, nullptr, out, err) : 0;
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  return child;
#else
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  const bool ready =
      posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 2, stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
  const long long child = ready ? Start(argv, actions) : 0;
  posix_spawn_file_actions_destroy(&actions);
  return child;
#endif
}

extern "C" long long Platform_StartPiped(const char* const* argv, const char* stderr_path, long long* input,
                                         long long* output) {
  if (argv == nullptr || argv[0] == nullptr || stderr_path == nullptr || input == nullptr ||
      output == nullptr)
    return 0;
#if defined(_WIN32)
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
  if (!MakePipe(in_read, in_write, true)) return 0;
  if (!MakePipe(out_read, out_write, false)) {
    CloseHandle(in_read);
    CloseHandle(in_write);
    return 0;
  }
  HANDLE err = OpenOutput(stderr_path, true);
  const long long child = err != INVALID_HANDLE_VALUE ? Start(argv, in_read, out_write, err) : 0;
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  CloseHandle(in_read);
  CloseHandle(out_write);
  if (child == 0) {
    CloseHandle(in_write);
    CloseHandle(out_read);
    return 0;
  }
  *input = reinterpret_cast<long long>(in_write);
  *output = reinterpret_cast<long long>(out_read);
  return child;
#else
  // Close-on-exec, so that no other child holds a pipe end of this one (and its end never comes).
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0) return 0;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return 0;
  }
  posix_spawn_file_actions_t actions;
  long long child = 0;
  if (posix_spawn_file_actions_init(&actions) == 0) {
    const bool ready =
        posix_spawn_file_actions_adddup2(&actions, in[0], 0) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, out[1], 1) == 0 &&
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path, O_WRONLY | O_CREAT | O_APPEND, 0600) == 0;
    if (ready) child = Start(argv, actions);
    posix_spawn_file_actions_destroy(&actions);
  }
  close(in[0]);
  close(out[1]);
  if (child == 0) {
    close(in[1]);
    close(out[0]);
    return 0;
  }
  *input = in[1];
  *output = out[0];
  return child;
#endif
}

extern "C" void Platform_EndProcess(long long handle) {
  const ForgettingLock lock;
  if (handle != 0 && Known(handle)) EndChild(handle);
}

extern "C" int Platform_WaitProcess(long long handle) {
  if (handle == 0) return -1;
#if defined(_WIN32)
  HANDLE process = reinterpret_cast<HANDLE>(handle);
  DWORD code = 0;
  const bool done =
      WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
  Forget(handle);
  CloseHandle(process);
  return done ? static_cast<int>(code) : -1;
#else
  // Waited for without reaping first: until it is forgotten, its id cannot be another's.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(handle), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  Forget(handle);
  int status = 0;
  pid_t got = 0;
  do {
    got = waitpid(static_cast<pid_t>(handle), &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
#endif
}

extern "C" long long Platform_StandardPipe(int stream) {
#if defined(_WIN32)
  return reinterpret_cast<long long>(GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
#else
  return stream == 0 ? 0 : 1;
#endif
}

extern "C" int Platform_WritePipe(long long pipe, const char* data, std::size_t size) {
#if defined(_WIN32)
  while (size > 0) {
    DWORD written = 0;
    if (WriteFile(reinterpret_cast<HANDLE>(pipe), data, static_cast<DWORD>(size), &written, nullptr) == 0)
      return 0;
    data += written;
    size -= written;
  }
  return 1;
#else
  // A reader that is gone would raise SIGPIPE: held back for this thread while writing, and
  // taken if it came.
  sigset_t pipe_signal;
  sigset_t before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  bool ok = true;
  bool broken = false;
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(pipe), data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      broken = errno == EPIPE;
      ok = false;
      break;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  if (broken && !sigismember(&before, SIGPIPE)) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ok ? 1 : 0;
#endif
}

extern "C" long long Platform_ReadPipe(long long pipe, char* data, std::size_t size) {
#if defined(_WIN32)
  DWORD got = 0;
  if (ReadFile(reinterpret_cast<HANDLE>(pipe), data, static_cast<DWORD>(size), &got, nullptr) == 0)
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  return got;
#else
  for (;;) {
    const ssize_t got = read(static_cast<int>(pipe), data, size);
    if (got >= 0 || errno != EINTR) return got;
  }
#endif
}

extern "C" void Platform_ClosePipe(long long pipe) {
#if defined(_WIN32)
  CloseHandle(reinterpret_cast<HANDLE>(pipe));
#else
  close(static_cast<int>(pipe));
#endif
}

extern "C" void Platform_EndChildrenOnInterrupt(int on) {
  if (on != 0) g_interrupted.store(0);
  g_ending_children.store(on != 0);
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnControl, on != 0 ? TRUE : FALSE);
#else
  if (on == 0) {
    sigaction(SIGINT, &g_previous_int, nullptr);
    sigaction(SIGTERM, &g_previous_term, nullptr);
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESTART;  // the waits go on until the children's pipes close
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &g_previous_int);
  sigaction(SIGTERM, &action, &g_previous_term);
#endif
}

extern "C" int Platform_Interrupted(void) {
  return g_interrupted.load() != 0 ? 1 : 0;
}

extern "C" void Platform_EndAsInterrupted(void) {
  const int interruption = g_interrupted.load();
  if (interruption == 0) return;
#if defined(_WIN32)
  ExitProcess(STATUS_CONTROL_C_EXIT);
#else
  signal(interruption, SIG_DFL);
  raise(interruption);
  _exit(128 + interruption);
#endif
}

extern "C" long long Platform_ProcessId(void) {
#if defined(_WIN32)
  return static_cast<long long>(GetCurrentProcessId());
#else
  return static_cast<long long>(getpid());
#endif
}

extern "C" int Platform_ProcessAlive(long long id) {
  if (id <= 0) return 0;
#if defined(_WIN32)
  if (id > 0xFFFFFFFFLL) return 0;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER ? 0 : 1;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
  CloseHandle(process);
  return running ? 1 : 0;
#else
  if (id > static_cast<long long>(INT32_MAX)) return 0;
  // One of another user's is alive too.
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM ? 1 : 0;
#endif
}

extern "C" int Platform_OwnFolder(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                 (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0
             ? 1
             : 0;
#else
  struct stat info {};
  return lstat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() ? 1 : 0;
#endif
}

extern "C" int Platform_MakePrivateFolder(const char* path) {
  if (path == nullptr) return 0;
#if defined(_WIN32)
  // A folder in the user's temporary folder inherits its access list, private to the user.
  return CreateDirectoryA(path, nullptr) != 0 ? 1 : 0;
#else
  return mkdir(path, 0700) == 0 ? 1 : 0;  // a umask can only take bits away
#endif
}
