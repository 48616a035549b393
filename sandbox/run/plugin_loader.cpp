#include "run/plugin_loader.h"

#include <filesystem>
#include <system_error>

#include "../../_INCLUDE/weapon_class.h"
#include "../../host/platform.h"

namespace sandbox {
namespace {

#if defined(_WIN32)
constexpr const char* kPluginFile = "wp_laser.dll";
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kPluginFile = "libwp_laser.so";
constexpr const char* kSeparators = "/";
#endif

// An installed tree keeps its libraries in this folder beside the program's (cmake/install_layout.cmake).
constexpr const char* kInstalledLibraryFolder = "../lib/laser-sandbox/";

using CreateObjClassFn = vexObjClass* (*)();

std::string ProgramPath(const char* argv0) {
  char buffer[4096];
  if (Platform_ProgramPath(buffer, sizeof buffer) != 0) return buffer;
  return argv0 != nullptr ? argv0 : "";
}

// By the UTF-8 name, as every file of the program is named.
bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())),
                                          error);
}

}  // namespace

std::string DefaultPluginPath(const char* argv0) {
  const std::string program = ProgramPath(argv0);
  const std::size_t slash = program.find_last_of(kSeparators);
  if (slash == std::string::npos) return std::string("./") + kPluginFile;
  const std::string folder = program.substr(0, slash + 1);
  const std::string beside = folder + kPluginFile;
  const std::string installed = folder + kInstalledLibraryFolder + kPluginFile;
  // Beside the program (a build tree, the Windows layout) first; when neither is there, the
  // message names the place beside it, as before.
  return !IsFile(beside) && IsFile(installed) ? installed : beside;
}

Plugin::~Plugin() {
  Close();
}

bool Plugin::Open(const std::string& path) {
  library_ = Platform_OpenLibrary(path.c_str());
  if (library_ == nullptr) {
    error_ = "cannot load the plug-in " + path + ": " + Platform_LibraryError();
    return false;
  }
  // The symbol's address comes back untyped; the engine calls it as the factory it is.
  auto factory = reinterpret_cast<CreateObjClassFn>(Platform_GetSymbol(library_, "CreateObjClass"));
  if (factory == nullptr) {
    error_ = path + ": no CreateObjClass in the plug-in";
    return false;
  }
  class_ = factory();
  if (class_ == nullptr) {
    error_ = path + ": CreateObjClass returned no class";
    return false;
  }
  if (class_->Identify("weapon") != 0) weapon_ = static_cast<vexWeaponClass*>(class_);
  return true;
}

void Plugin::Setup(const char* name, const char* file, const char* module) {
  class_->Setup(name, file, module, nullptr);
}

void Plugin::Start() {
  class_->Create();
  class_->AddRef();
  referenced_ = true;
}

void Plugin::Close() {
  if (class_ != nullptr) {
    if (referenced_) class_->Release();
    DestroyObject(class_);
  }
  class_ = nullptr;
  weapon_ = nullptr;
  referenced_ = false;
  if (library_ != nullptr) Platform_CloseLibrary(library_);
  library_ = nullptr;
}

}  // namespace sandbox
