/*
 * Brings the host back to its reset state before and after each test, and gives tests scratch
 * folders and whole-file byte access. HostTest's console text arrives through a sink that points
 * at the fixture itself, and it is installed after the reset.
 */
#include "host_fixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../../host/host_api.h"

namespace wpl::testing {

void HostTest::SetUp() {
  host::ResetAll();
  host::SetConsoleSink([this](std::string_view text) { console_.append(text); });
}

void HostTest::TearDown() {
  host::ResetAll();
}

TempDir::TempDir() {
  std::filesystem::path made;
  // create_directory returns false for a directory that already exists, so the next attempt number
  // is tried; other failures throw.
  for (int attempt = 0;; ++attempt) {
    std::ostringstream name;
    name << "wpl-test-" << std::hex << reinterpret_cast<std::uintptr_t>(this) << "-" << attempt;
    made = std::filesystem::temp_directory_path() / name.str();
    if (std::filesystem::create_directory(made)) break;
  }
  path_ = made.string();
}

TempDir::~TempDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TextModeBytes(std::string_view text) {
#if defined(_WIN32)
  std::string bytes;
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
#else
  return std::string(text);
#endif
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace wpl::testing
