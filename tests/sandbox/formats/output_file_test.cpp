// Files written whole or not at all: whatever fails (the disk, a name planted beside the target,
// a target that is no regular file), the old file is whole or the new one complete, and no
// temporary file is left beside it.

#include "formats/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../../beside/beside.h"
#include "../../common/name_limits.h"
#include "../common/sandbox_run.h"
#include "formats/file_bytes.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace wpl::testing {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public SandboxTest {
 protected:
  void TearDown() override {
    beside::SetFinishFailure(false);
    beside::SetNameProbe(nullptr, nullptr);
    SandboxTest::TearDown();
  }
  // The names in the test's folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(OutputFileTest, ReplacesTheOldFileOnlyWhenCommitted) {
  const std::string path = dir_.File("events.jsonl");
  WriteFileBytes(path, "the old log");
  {
    sandbox::OutputFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.Write("half of a new"));
    EXPECT_EQ(ReadFileBytes(path), "the old log") << "not before the commit";
  }  // dropped, as by a run that fails
  EXPECT_EQ(ReadFileBytes(path), "the old log");
  EXPECT_EQ(Names(), std::vector<std::string>{"events.jsonl"});

  sandbox::OutputFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Write("the new log"));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadFileBytes(path), "the new log");
  EXPECT_EQ(Names(), std::vector<std::string>{"events.jsonl"});
}

// A disk that fills up: every byte written, the flush fails. The old file stays whole.
TEST_F(OutputFileTest, AFailedFlushLeavesTheOldFileWhole) {
  const std::string path = dir_.File("game.sav");
  WriteFileBytes(path, "the saved game before");
  beside::SetFinishFailure(true);
  std::string error;
  EXPECT_FALSE(sandbox::WriteFileBytes(path, std::string(100000, 'x'), error));
  EXPECT_EQ(error, path + ": cannot write the file");
  EXPECT_EQ(ReadFileBytes(path), "the saved game before");
  EXPECT_EQ(Names(), std::vector<std::string>{"game.sav"});
}

// Whatever is there is refused and stays: nothing is renamed over a folder, a device or a pipe.
TEST_F(OutputFileTest, ATargetThatIsNoRegularFileIsRefusedAndKept) {
  fs::create_directory(dir_.File("folder"));
  std::vector<std::string> targets = {dir_.File("folder")};
#if !defined(_WIN32)
  ASSERT_EQ(mkfifo(dir_.File("pipe").c_str(), 0600), 0);
  targets.push_back(dir_.File("pipe"));
  // A null device of the test's own (never the system's: a fault here would replace it); only
  // the super-user may make one.
  if (MakeNullDevice(dir_.File("device"))) targets.push_back(dir_.File("device"));
#else
  targets.push_back("NUL");
#endif
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    const std::optional<std::string> refused = sandbox::OutputRefusal(target);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(*refused, "it is not a regular file");
    sandbox::OutputFile file;
    EXPECT_FALSE(file.Open(target));
    std::string error;
    EXPECT_FALSE(sandbox::WriteFileBytes(target, "bytes", error));
    EXPECT_EQ(error, target + ": cannot write the file: it is not a regular file");
  }
  EXPECT_TRUE(fs::is_directory(dir_.File("folder")));
#if !defined(_WIN32)
  EXPECT_TRUE(fs::is_fifo(dir_.File("pipe")));
  EXPECT_TRUE(!fs::exists(dir_.File("device")) || fs::is_character_file(dir_.File("device")));
#endif
  EXPECT_EQ(sandbox::OutputRefusal(dir_.File("new.png")), std::nullopt);
  EXPECT_EQ(sandbox::OutputRefusal(dir_.File("none/new.png")), std::string()) << "no folder to make it in";
}

#if !defined(_WIN32)
// Someone who may write the folder plants a link at the name the writer picks: the writer takes
// another name and the link's file is never written.
TEST_F(OutputFileTest, ALinkPlantedAtTheNewFilesNameIsNotFollowed) {
  const std::string victim = dir_.File("victim");
  WriteFileBytes(victim, "not to be touched");
  struct Planted {
    std::string victim;
    int count = 0;
  } planted{victim};
  beside::SetNameProbe(
      [](const char* name, void* context) {
        auto* p = static_cast<Planted*>(context);
        if (p->count++ == 0) symlink(p->victim.c_str(), name);
      },
      &planted);
  const std::string path = dir_.File("page.html");
  std::string error;
  ASSERT_TRUE(sandbox::WriteFileBytes(path, "the page", error)) << error;
  EXPECT_EQ(planted.count, 2) << "the planted name is passed over";
  EXPECT_EQ(ReadFileBytes(victim), "not to be touched");
  EXPECT_EQ(ReadFileBytes(path), "the page");
  EXPECT_FALSE(fs::is_symlink(path));
}

// The replaced file keeps its mode; a link at the target is followed, so its file is replaced
// and the link stays, as the module file's save does.
TEST_F(OutputFileTest, KeepsTheModeAndFollowsALinkAtTheTarget) {
  const std::string real = dir_.File("real.sav");
  WriteFileBytes(real, "old");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  fs::create_symlink(real, dir_.File("link.sav"));
  std::string error;
  ASSERT_TRUE(sandbox::WriteFileBytes(dir_.File("link.sav"), "new", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_.File("link.sav")));
  EXPECT_EQ(ReadFileBytes(real), "new");
  struct stat info;
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}
#endif

#if !defined(_WIN32)
// A link at the target is followed only to a file of the writer's own: a link to another user's
// file, or to nothing, is refused with the reason, and the link and its file stay as they were.
TEST_F(OutputFileTest, ALinkToAnotherUsersFileOrToNothingIsRefused) {
  struct Case {
    const char* what;
    std::string target;  // the link's
    const char* reason;
  };
  std::vector<Case> cases = {{"a link to nothing", dir_.File("none.png"), "it is a link to nothing"}};
  // A file of another user: made and given away by the super-user, else one of the system's.
  const std::string foreign = dir_.File("foreign.png");
  WriteFileBytes(foreign, "another user's");
  const bool given_away = geteuid() == 0 && chown(foreign.c_str(), 65534, 65534) == 0;
  const std::string others = given_away ? foreign : "/etc/passwd";
  struct stat info;
  if (stat(others.c_str(), &info) == 0 && info.st_uid != geteuid())
    cases.push_back({"a link to another user's file", others, "it is a link to a file of another user"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = dir_.File("link.png");
    fs::create_symlink(c.target, link);
    const std::string before = ReadFileBytes(c.target);
    EXPECT_EQ(sandbox::OutputRefusal(link), std::optional<std::string>(c.reason));
    std::string error;
    EXPECT_FALSE(sandbox::WriteFileBytes(link, "the picture", error));
    EXPECT_EQ(error, link + ": cannot write the file: " + c.reason);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(c.target), before);
    EXPECT_EQ(fs::exists(c.target), c.target != dir_.File("none.png"));
    fs::remove(link);
  }
}
#endif

#if !defined(_WIN32)
// A disk that takes 16 bytes of a long write (a file-size limit, in a child process): the short
// write is the failure of the whole file, the old one stays and nothing is left beside it.
TEST_F(OutputFileTest, AShortWriteFailsTheFile) {
  const std::string path = dir_.File("events.jsonl");
  WriteFileBytes(path, "the old log");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const bool written = sandbox::WriteFileBytes(path, std::string(100000, 'x'), error);
    _exit(written ? 1 : error == path + ": cannot write the file" ? 0 : 2);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not failed, or failed saying something else";
  EXPECT_EQ(ReadFileBytes(path), "the old log");
  EXPECT_EQ(Names(), std::vector<std::string>{"events.jsonl"});
}

// Something takes the target's place while the file is written (a pipe swapped in): the target
// is looked at again before the rename, and what is there now stays.
TEST_F(OutputFileTest, ATargetSwappedForAPipeBeforeTheCommitIsKept) {
  const std::string path = dir_.File("page.html");
  WriteFileBytes(path, "the old page");
  sandbox::OutputFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Write("the new page"));
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(file.Commit());
  EXPECT_TRUE(fs::is_fifo(path));
  EXPECT_EQ(Names(), std::vector<std::string>{"page.html"});
}
#endif

// Two writers of one file at once each write a file of their own: the last to commit wins whole.
TEST_F(OutputFileTest, TwoWritersAtOnceNeverMixTheirBytes) {
  const std::string path = dir_.File("table.csv");
  sandbox::OutputFile first;
  sandbox::OutputFile second;
  ASSERT_TRUE(first.Open(path));
  ASSERT_TRUE(second.Open(path));
  first.Write(std::string(5000, 'a'));
  second.Write(std::string(3000, 'b'));
  ASSERT_TRUE(second.Commit());
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(ReadFileBytes(path), std::string(5000, 'a'));
  EXPECT_EQ(Names(), std::vector<std::string>{"table.csv"});
}

// The file made beside the target has a short name of its own: every name the system takes is
// written, made new or replacing the old file; a name it does not take (a name of 256 bytes on
// POSIX) is refused with the file's message and leaves nothing.
TEST_F(OutputFileTest, EveryNameTheSystemTakesIsWrittenAndNoOtherLeavesAnything) {
  for (const std::string& path : PathsAtTheNameLimits(dir_.Path())) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(std::to_string(path.size()) + (existed ? " replacing a file" : " making a file"));
      if (existed) WriteFileBytes(path, "old");
      std::string error;
      EXPECT_TRUE(sandbox::WriteFileBytes(path, "bytes", error)) << error;
      EXPECT_EQ(ReadFileBytes(path), "bytes");
      EXPECT_EQ(Names(), std::vector<std::string>{fs::path(path).filename().string()});
    }
    fs::remove(path);
  }
#if !defined(_WIN32)
  const std::string too_long = dir_.File(std::string(256, 'p'));
  std::string error;
  EXPECT_FALSE(sandbox::WriteFileBytes(too_long, "bytes", error));
  EXPECT_EQ(error.rfind(too_long + ": cannot write the file", 0), 0u) << error;
  EXPECT_TRUE(Names().empty());
#endif
}

}  // namespace
}  // namespace wpl::testing
