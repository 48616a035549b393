// The module-file reader. A refused file changes no parameter; an accepted one, saved and read
// into a fresh class, saves to the same text; no tracked block outlives a case.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "../WEAPONS/wpLaser/wpLaser.h"
#include "../host/host_api.h"
#include "formats/file_bytes.h"
#include "formats/module_reader.h"
#include "fuzz_support.h"

namespace {

std::string SaveText(vexLaserClass& laser, const std::string& path) {
  fuzz::Require(laser.Save(path.c_str()) == 1, "an accepted module file can be saved");
  std::string bytes;
  std::string error;
  fuzz::Require(sandbox::ReadFileBytes(path, bytes, error), "the saved module file reads back");
  std::remove(path.c_str());  // a file of the case's own: none is left behind
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/module_file_fuzz." + std::to_string(getpid()) + ".txt";
  host::ResetAll();
  const std::size_t blocks = host::LiveBlockCount();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    vexLaserClass* laser = fuzz::NewLaser();
    const std::vector<std::string> before = fuzz::ParamTexts(*laser);
    const sandbox::ModuleReadResult read = sandbox::ReadModuleText(*laser, text, "fuzz.txt");
    if (!read.Ok()) {
      fuzz::Require(fuzz::ParamTexts(*laser) == before, "a refused module file changes nothing");
      fuzz::Require(read.changed == 0, "a refused module file reports no change");
    } else {
      laser->SetModule("wpLaser");
      const std::string saved = SaveText(*laser, path);
      vexLaserClass* again = fuzz::NewLaser();
      const sandbox::ModuleReadResult reread = sandbox::ReadModuleText(*again, saved, "saved.txt");
      fuzz::Require(reread.Ok(), "a saved module file is accepted");
      again->SetModule("wpLaser");
      fuzz::Require(SaveText(*again, path) == saved, "saved, read and saved again gives the same text");
      fuzz::Require(fuzz::ParamTexts(*again) == fuzz::ParamTexts(*laser), "read back gives the same values");
      fuzz::DeleteLaser(again);
    }
    fuzz::DeleteLaser(laser);
  }
  host::ResetAll();  // shaders the parameters made
  fuzz::Require(host::LiveBlockCount() == blocks, "no tracked block outlives a case");
  return 0;
}
