// A file made beside its target, committed and renamed over it, and the path calls beside it.

#include "../../beside/beside.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../common/host_fixture.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using wpl::testing::ReadFileBytes;
using wpl::testing::TempDir;
using wpl::testing::WriteFileBytes;

constexpr beside::Names kNames = beside::Names::kUtf8;

std::size_t FilesIn(const std::string& dir) {
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++files;
  return files;
}

TEST(Beside, ReplaceAndRemove) {
  TempDir dir;
  WriteFileBytes(dir.File("a"), "new");
  WriteFileBytes(dir.File("b"), "old");
  EXPECT_TRUE(beside::Replace(dir.File("a").c_str(), dir.File("b").c_str(), kNames));
  EXPECT_FALSE(std::filesystem::exists(dir.File("a")));
  EXPECT_EQ(ReadFileBytes(dir.File("b")), "new");
  EXPECT_TRUE(beside::Remove(dir.File("b").c_str(), kNames));
  EXPECT_FALSE(std::filesystem::exists(dir.File("b")));
  EXPECT_FALSE(beside::Remove(dir.File("b").c_str(), kNames));
}

// Two writers of one file at once (two saves, two programs) each get a file of their own beside
// it, and the file itself is not touched until one of them is renamed over it: the last commit
// wins whole.
TEST(Beside, FilesMadeBesideAPathAreNewEveryTime) {
  TempDir dir;
  const std::string path = dir.File("laser.txt");
  WriteFileBytes(path, "old");
  beside::Draft first;
  beside::Draft second;
  ASSERT_TRUE(beside::Create(first, path.c_str(), kNames, beside::Writing::kBytes));
  ASSERT_TRUE(beside::Create(second, path.c_str(), kNames, beside::Writing::kBytes));
  EXPECT_TRUE(std::fputs("first, the longer", first.stream) >= 0);
  EXPECT_TRUE(std::fputs("second", second.stream) >= 0);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_TRUE(beside::Commit(second, path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "second");
  EXPECT_TRUE(beside::Commit(first, path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "first, the longer");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A name reserved for a writer that opens files by name is a fresh empty file beside the path.
TEST(Beside, AReservedNameIsAFreshFileBesideThePath) {
  TempDir dir;
  const std::string path = dir.File("laser.txt");
  beside::Draft first;
  beside::Draft second;
  ASSERT_TRUE(beside::Reserve(first, path.c_str(), kNames));
  ASSERT_TRUE(beside::Reserve(second, path.c_str(), kNames));
  EXPECT_STRNE(first.name, second.name);
  EXPECT_EQ(std::filesystem::path(first.name).parent_path(), std::filesystem::path(path).parent_path());
  EXPECT_EQ(first.stream, nullptr);
  EXPECT_TRUE(std::filesystem::exists(first.name));
  EXPECT_EQ(ReadFileBytes(first.name), "");
  EXPECT_EQ(FilesIn(dir.Path()), 2u);
}

// A commit that is refused at the last step, or a draft dropped, leaves the target as it was and
// nothing beside it.
TEST(Beside, ARefusedCommitOrADiscardLeavesTheTarget) {
  TempDir dir;
  const std::string path = dir.File("page.html");
  WriteFileBytes(path, "old");
  beside::Draft draft;
  ASSERT_TRUE(beside::Create(draft, path.c_str(), kNames, beside::Writing::kBytes));
  std::fputs("new", draft.stream);
  EXPECT_FALSE(beside::Commit(draft, path.c_str(), [](const char*, void*) { return false; }));
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);

  ASSERT_TRUE(beside::Create(draft, path.c_str(), kNames, beside::Writing::kBytes));
  beside::Discard(draft);
  EXPECT_EQ(draft.stream, nullptr);
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A copy takes only a name nothing has: a taken name leaves the file there whole and the copy
// ready for another name; it keeps the source's mode.
TEST(Beside, ACopyTakesOnlyANameNothingHas) {
  TempDir dir;
  WriteFileBytes(dir.File("src"), "the source");
  WriteFileBytes(dir.File("taken"), "a backup made before");
  beside::Draft copy;
  ASSERT_TRUE(beside::CreateCopy(copy, dir.File("src").c_str(), dir.File("taken").c_str(), kNames));
  EXPECT_EQ(beside::CommitNew(copy, dir.File("taken").c_str()), beside::Placed::kTaken);
  EXPECT_EQ(ReadFileBytes(dir.File("taken")), "a backup made before");
  EXPECT_EQ(beside::CommitNew(copy, dir.File("free").c_str()), beside::Placed::kPlaced);
  EXPECT_EQ(ReadFileBytes(dir.File("free")), "the source");
  EXPECT_EQ(FilesIn(dir.Path()), 3u) << "no temporary left";
#if !defined(_WIN32)
  namespace fs = std::filesystem;
  fs::permissions(dir.File("src"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(beside::CreateCopy(copy, dir.File("src").c_str(), dir.File("private").c_str(), kNames));
  EXPECT_EQ(beside::CommitNew(copy, dir.File("private").c_str()), beside::Placed::kPlaced);
  EXPECT_EQ(fs::status(dir.File("private")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// Nothing is made of a source that is missing or no regular file.
TEST(Beside, NoCopyOfWhatIsNoRegularFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  beside::Draft copy;
  EXPECT_FALSE(beside::CreateCopy(copy, dir.File("folder").c_str(), dir.File("dst").c_str(), kNames));
  EXPECT_FALSE(beside::CreateCopy(copy, dir.File("missing").c_str(), dir.File("dst").c_str(), kNames));
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

#if !defined(_WIN32)
// The names in dir after a child process made a draft beside path, wrote half of it and was
// killed before it committed.
std::vector<std::string> LeftByAKill(const std::string& dir, const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    beside::Draft draft;
    if (beside::Create(draft, path.c_str(), kNames, beside::Writing::kBytes)) {
      std::fputs("half of it", draft.stream);
      std::fflush(draft.stream);
    }
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A kill mid-write leaves nothing beside the target where the file system has unnamed files: the
// file gets a name only once complete. Elsewhere the file under its temporary name is left.
TEST(Beside, AKillMidWriteLeavesNothingBesideTheTarget) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed files" : "a file system without them");
    TempDir dir;
    const std::string path = dir.File("out.txt");
    WriteFileBytes(path, "old");
    beside::SetUnnamedFiles(unnamed);
    const std::vector<std::string> names = LeftByAKill(dir.Path(), path);
    beside::SetUnnamedFiles(true);
    EXPECT_EQ(ReadFileBytes(path), "old");
    if (unnamed) {
      EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
    } else {
      ASSERT_EQ(names.size(), 2u);
      EXPECT_EQ(names[0], "out.txt");
      EXPECT_TRUE(std::regex_match(names[1], std::regex("~[A-Za-z0-9]{8}"))) << names[1];
    }
  }
}

// Both ways write and commit alike.
TEST(Beside, UnnamedOrNamedTheCommitPutsTheFileInPlace) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed files" : "a file system without them");
    TempDir dir;
    const std::string path = dir.File("out.txt");
    beside::SetUnnamedFiles(unnamed);
    beside::Draft draft;
    ASSERT_TRUE(beside::Create(draft, path.c_str(), kNames, beside::Writing::kBytes));
    EXPECT_EQ(draft.name[0] == '\0', unnamed) << draft.name;
    std::fputs("whole", draft.stream);
    EXPECT_TRUE(beside::Commit(draft, path.c_str()));
    beside::SetUnnamedFiles(true);
    EXPECT_EQ(ReadFileBytes(path), "whole");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
  }
}
#endif

}  // namespace
