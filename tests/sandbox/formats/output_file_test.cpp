// Files written whole or not at all: whatever fails (the disk, a name planted beside the target,
// a target that is no regular file), the old file is whole or the new one complete, and no
// temporary file is left beside it.

#include "formats/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../../beside/beside.h"
#include "../common/sandbox_run.h"
#include "formats/file_bytes.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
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

// Long names: on Windows a path of 248 to 260 characters, with the new file's suffix, passes the
// system's limit. Either the file is written whole or nothing is left behind.
TEST_F(OutputFileTest, LongPathsAreWrittenWholeOrLeaveNothing) {
  for (const std::size_t length : {248u, 252u, 255u, 260u}) {
    SCOPED_TRACE(length);
    if (dir_.Path().size() + 2 >= length) continue;
    const std::string path = dir_.File(std::string(length - dir_.Path().size() - 1, 'p'));
    ASSERT_EQ(path.size(), length);
    std::string error;
    const bool written = sandbox::WriteFileBytes(path, "bytes", error);
    if (written) {
      EXPECT_EQ(ReadFileBytes(path), "bytes");
      fs::remove(path);
    } else {
      EXPECT_EQ(error.rfind(path + ": cannot write the file", 0), 0u) << error;
    }
    EXPECT_TRUE(Names().empty());
  }
}

}  // namespace
}  // namespace wpl::testing
