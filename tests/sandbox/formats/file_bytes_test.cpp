// Whole files as bytes: every byte comes back as written, a write replaces the whole file, and
// a file that cannot be written or read is an error naming its path.

#include "formats/file_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class FileBytesTest : public SandboxTest {};

TEST_F(FileBytesTest, BytesComeBackAsWritten) {
  // Bytes text mode would change or stop at: NUL, CR LF, a lone LF, Ctrl-Z, high bytes.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text mode bytes", std::string("a\0b\r\nc\n\x1a\xff", 9)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_.File("bytes.bin");
    std::string error;
    ASSERT_TRUE(sandbox::WriteFileBytes(path, c.bytes, error)) << error;
    EXPECT_EQ(ReadFileBytes(path), c.bytes);
    std::string read = "old";
    ASSERT_TRUE(sandbox::ReadFileBytes(path, read, error)) << error;
    EXPECT_EQ(read, c.bytes);
    EXPECT_TRUE(error.empty());
  }
}

TEST_F(FileBytesTest, AWriteReplacesALongerFile) {
  const std::string path = dir_.File("game.sav");
  WriteFileBytes(path, "a much longer file than the new one");
  std::string error;
  ASSERT_TRUE(sandbox::WriteFileBytes(path, "short", error)) << error;
  EXPECT_EQ(ReadFileBytes(path), "short");
}

TEST_F(FileBytesTest, AFileThatCannotBeUsedIsAnErrorNamingIt) {
  const std::string missing = dir_.File("none/scene.json");
  std::string error;
  EXPECT_FALSE(sandbox::WriteFileBytes(missing, "x", error));
  EXPECT_EQ(error, missing + ": cannot write the file");

  std::string bytes;
  EXPECT_FALSE(sandbox::ReadFileBytes(missing, bytes, error));
  EXPECT_EQ(error, missing + ": cannot open the file");

#if !defined(_WIN32)  // a folder opens for reading here, and then cannot be read
  EXPECT_FALSE(sandbox::ReadFileBytes(dir_.Path(), bytes, error));
  EXPECT_EQ(error, dir_.Path() + ": cannot read the file");
#endif
}

}  // namespace
}  // namespace wpl::testing
