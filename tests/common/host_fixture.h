#pragma once
// Base fixture: a clean engine for every test and the console captured as text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace wpl::testing {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Console text printed since SetUp (or the last ClearConsole).
  const std::string& Console() const { return console_; }
  void ClearConsole() { console_.clear(); }

 private:
  std::string console_;
};

// A fresh temporary directory, removed with everything in it when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole content of a file, or empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// The bytes that text with LF line ends has in a file written in text mode: CR LF on Windows.
std::string TextModeBytes(std::string_view text);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace wpl::testing
