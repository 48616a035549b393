// Workers die with the process that holds them, however it ends: they hold none of its other
// descriptors (a client's socket), they end when their pipe to it closes, and a new holder
// removes the private folders its killed predecessors left while keeping those of live owners.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "../../../sandbox/os/process.h"
#include "../../common/host_fixture.h"
#include "child_processes.h"
#include "studies/private_folder.h"
#include "studies/worker_records.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace wpl::testing {
namespace {

// Points the system's temporary folder at path for what this scope starts and makes.
class TempFolderVariable {
 public:
  explicit TempFolderVariable(const std::string& path) {
    const char* before = std::getenv(kName);
    had_ = before != nullptr;
    if (had_) kept_ = before;
    Set(path.c_str());
  }
  ~TempFolderVariable() { Set(had_ ? kept_.c_str() : nullptr); }
  TempFolderVariable(const TempFolderVariable&) = delete;
  TempFolderVariable& operator=(const TempFolderVariable&) = delete;

 private:
#if defined(_WIN32)
  static constexpr const char* kName = "TMP";
  static void Set(const char* value) {
    _putenv_s(kName, value != nullptr ? value : "");
  }
#else
  static constexpr const char* kName = "TMPDIR";
  static void Set(const char* value) {
    if (value != nullptr) {
      setenv(kName, value, 1);
    } else {
      unsetenv(kName);
    }
  }
#endif
  bool had_ = false;
  std::string kept_;
};

#if !defined(_WIN32)
// A descriptor this process holds open without close-on-exec, as an accepted socket may be, is
// not in a child, whichever way it is started.
TEST(WorkerLifetimeTest, AChildHoldsNoDescriptorOfItsParentButItsStreams) {
  const TempDir dir;
  const int held = open(dir.File("held").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 3);
  const std::string probe =
      "if [ -e /proc/self/fd/" + std::to_string(held) + " ]; then echo open; else echo closed; fi";
  const char* argv[] = {"/bin/sh", "-c", probe.c_str(), nullptr};

  const long long started = Platform_StartProcess(argv, dir.File("out").c_str(), dir.File("err").c_str());
  ASSERT_NE(started, 0);
  EXPECT_EQ(Platform_WaitProcess(started), 0);
  EXPECT_EQ(ReadFileBytes(dir.File("out")), "closed\n") << "started with files for its streams";

  long long input = 0;
  long long output = 0;
  const long long piped = Platform_StartPiped(argv, dir.File("err").c_str(), &input, &output);
  ASSERT_NE(piped, 0);
  Platform_ClosePipe(input);
  std::string said;
  char block[64];
  for (long long got; (got = Platform_ReadPipe(output, block, sizeof block)) > 0;)
    said.append(block, static_cast<std::size_t>(got));
  Platform_ClosePipe(output);
  EXPECT_EQ(Platform_WaitProcess(piped), 0);
  EXPECT_EQ(said, "closed\n") << "started with pipes for its streams";
  close(held);
}

#endif

#if defined(_WIN32)
// The sweep's private folder once its workers' stderr files are in it.
std::filesystem::path WorkersFolder(const std::string& temp, std::size_t count) {
  for (int wait = 0; wait < 2000; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::error_code error;
    for (const auto& folder : std::filesystem::directory_iterator(temp, error)) {
      std::size_t files = 0;
      for (const auto& file : std::filesystem::directory_iterator(folder.path(), error))
        files += file.path().extension() == ".err" ? 1 : 0;
      if (files == count) return folder.path();
    }
  }
  return {};
}

// True once no process holds the file open: a worker shares its stderr file with no deletion.
bool Released(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::remove(file, error) || !std::filesystem::exists(file);
}
#endif

// A sweep killed in the middle of runs that never end (kill -9; on Windows TerminateProcess): its
// workers end within a bound, long before their time limit, and the next sweep removes the folder
// the killed one left.
TEST(WorkerLifetimeTest, WorkersOfAKilledSweepEndAndTheNextSweepRemovesItsFolder) {
  const TempDir temp;
  const TempDir dir;
  const TempFolderVariable variable(temp.Path());
  const char* argv[] = {WPL_SANDBOX_EXE, "--plugin",     WPL_PLUGIN_PATH, "--seeds", "1..4", "--jobs", "2",
                        "--test-hang",   "--time-limit", "600",           nullptr};
  const long long sweep =
      Platform_StartProcess(argv, dir.File("out.txt").c_str(), dir.File("err.txt").c_str());
  ASSERT_NE(sweep, 0);
#if defined(_WIN32)
  const std::filesystem::path folder = WorkersFolder(temp.Path(), 2);
  ASSERT_FALSE(folder.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into their runs
  std::vector<std::filesystem::path> files;
  for (const auto& file : std::filesystem::directory_iterator(folder)) files.push_back(file.path());
  for (const auto& file : files) ASSERT_FALSE(Released(file)) << "a running worker holds " << file;
  Platform_EndProcess(sweep);
  Platform_WaitProcess(sweep);
  const auto ended = [&](const std::filesystem::path& file) { return Released(file); };
  const auto what = files;
#else
  const auto [workers, folder] = WaitForWorkers(static_cast<long>(sweep), temp.Path(), 2);
  ASSERT_EQ(workers.size(), 2u);
  ASSERT_FALSE(folder.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into their runs
  kill(static_cast<pid_t>(sweep), SIGKILL);
  EXPECT_EQ(Platform_WaitProcess(sweep), -1);
  const auto ended = [](long worker) { return ProcessEnded(worker); };
  const auto what = workers;
#endif
  const auto killed = std::chrono::steady_clock::now();
  for (const auto& worker : what) {
    while (!ended(worker) && std::chrono::steady_clock::now() - killed < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(worker)) << "worker " << worker << " outlived its sweep by 10 s";
  }
  ASSERT_TRUE(std::filesystem::exists(folder)) << "a killed sweep cannot remove its folder";

  // A folder of this process's kind and name, whose owner is alive: kept.
  const sandbox::PrivateFolder mine("laser-sandbox-sweep-");
  ASSERT_FALSE(mine.Path().empty());
  const sandbox::PrivateFolder next("laser-sandbox-sweep-");
  EXPECT_FALSE(std::filesystem::exists(folder)) << "left by a sweep that is gone: " << folder;
  EXPECT_TRUE(std::filesystem::exists(mine.Path())) << "its owner is alive";
  EXPECT_TRUE(std::filesystem::exists(next.Path()));
}

// A worker whose sweep neither answers nor ends (stopped, or stuck) still keeps the run's time
// limit: it ends itself a little after it, so that the sweep's own end at the limit comes first.
TEST(WorkerLifetimeTest, AWorkerEndsARunPastItsTimeLimitByItself) {
  const TempDir dir;
  const char* argv[] = {WPL_SANDBOX_EXE, "--worker", nullptr};
  long long input = 0;
  long long output = 0;
  const long long worker = Platform_StartPiped(argv, dir.File("err").c_str(), &input, &output);
  ASSERT_NE(worker, 0);
  const std::string request = sandbox::RequestRecord(500, {"--plugin", WPL_PLUGIN_PATH, "--test-hang"});
  ASSERT_NE(Platform_WritePipe(input, request.data(), request.size()), 0);
  const auto sent = std::chrono::steady_clock::now();
  char byte = 0;
  std::future<long long> read =
      std::async(std::launch::async, [&] { return Platform_ReadPipe(output, &byte, 1); });
  const bool ended = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) Platform_EndProcess(worker);
  EXPECT_TRUE(ended) << "the worker ran on 10 s past its run's limit of 0.5 s";
  EXPECT_EQ(read.get(), 0) << "it ended without a reply";
  EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(500));
  EXPECT_NE(Platform_WaitProcess(worker), 0);
  EXPECT_NE(ReadFileBytes(dir.File("err")).find("took longer than"), std::string::npos)
      << ReadFileBytes(dir.File("err"));
  Platform_ClosePipe(input);
  Platform_ClosePipe(output);
}

// Folders of another kind, or of a name no holder makes, are never touched.
TEST(WorkerLifetimeTest, OnlyLeftFoldersOfTheSameKindAreRemoved) {
  const TempDir dir;
  const TempFolderVariable variable(dir.Path());
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  WriteFileBytes(dir.File("probe"), "");
  ASSERT_TRUE(std::filesystem::exists(temp / "probe")) << temp << " is not " << dir.Path();
  // No process has an id this high.
  const std::vector<std::string> kept = {"laser-sandbox-serve-2000000000-1", "laser-sandbox-sweep-notes",
                                         "laser-sandbox-sweep-2000000000", "other-2000000000-1"};
  for (const std::string& name : kept) std::filesystem::create_directory(temp / name);
  const std::filesystem::path left = temp / "laser-sandbox-sweep-2000000000-7";
  std::filesystem::create_directory(left);
  std::ofstream(left / "worker0.0.err") << "its last words";
  {
    const sandbox::PrivateFolder folder("laser-sandbox-sweep-");
    EXPECT_FALSE(folder.Path().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(left));
  for (const std::string& name : kept) {
    EXPECT_TRUE(std::filesystem::exists(temp / name)) << name;
  }
}

}  // namespace
}  // namespace wpl::testing
