#include "formats/settings.h"

namespace sandbox {

ModuleReadResult ApplySettings(vexObjClass& cls, const std::vector<std::string>& settings) {
  ModuleReadResult result;
  std::string text;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    // A line break would shift every later setting's number and smuggle in extra lines.
    if (settings[i].find_first_of("\r\n") != std::string::npos) {
      result.errors.push_back(std::string(kSettingsLabel) + ":" + std::to_string(i + 1) +
                              ": malformed setting, contains a line break");
    }
    text += settings[i];
    text += '\n';
  }
  if (!result.Ok() || settings.empty()) return result;
  return ReadModuleText(cls, text, kSettingsLabel);
}

}  // namespace sandbox
