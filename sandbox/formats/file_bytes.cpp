#include "formats/file_bytes.h"

#include <fstream>
#include <iterator>

namespace sandbox {

bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    error = path + ": cannot write the file";
    return false;
  }
  return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the file";
    return false;
  }
  try {
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    file.setstate(std::ios::badbit);  // the buffer throws when the path is a folder
  }
  if (file.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  return true;
}

}  // namespace sandbox
