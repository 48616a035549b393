#pragma once
// Whole files as bytes: scenes, saved games, module files are read, and saved games, pages and
// tables written, through these. A write replaces the file only when it is complete.

#include <string>
#include <string_view>

namespace sandbox {

enum class ReadStatus { Read, CannotOpen, CannotRead };

// The whole of the file at path into bytes.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes);

// False with "path: ..." in error when the file cannot be written in full; the old file, if
// any, is then as it was.
bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error);
// False with "path: ..." in error when the file cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

}  // namespace sandbox
