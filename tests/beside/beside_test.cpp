// A file made beside its target, committed and renamed over it, and the path calls beside it.

#include "../../beside/beside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/host_fixture.h"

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
// it, and the file itself is not touched until one of them is renamed over it.
TEST(Beside, FilesMadeBesideAPathAreNewEveryTime) {
  TempDir dir;
  const std::string path = dir.File("laser.txt");
  WriteFileBytes(path, "old");
  beside::Draft first;
  beside::Draft second;
  ASSERT_TRUE(beside::Create(first, path.c_str(), kNames, beside::Writing::kBytes));
  ASSERT_TRUE(beside::Create(second, path.c_str(), kNames, beside::Writing::kBytes));
  EXPECT_STRNE(first.name, second.name);
  EXPECT_EQ(std::filesystem::path(first.name).parent_path(), std::filesystem::path(path).parent_path());
  const std::string first_name = first.name;
  EXPECT_TRUE(std::fputs("first", first.stream) >= 0 && beside::Finish(first.stream));
  EXPECT_EQ(ReadFileBytes(first_name), "first");
  EXPECT_EQ(ReadFileBytes(path), "old");
  EXPECT_EQ(FilesIn(dir.Path()), 3u);

  EXPECT_TRUE(std::fputs("second", second.stream) >= 0 && beside::Commit(second, path.c_str()));
  EXPECT_EQ(ReadFileBytes(path), "second");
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

}  // namespace
