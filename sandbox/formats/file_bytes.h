#pragma once
// Whole files as bytes: scenes and saved games are read and written through these.

#include <string>

namespace sandbox {

// False with "path: ..." in error when the file cannot be written in full.
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& error);
// False with "path: ..." in error when the file cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);

}  // namespace sandbox
