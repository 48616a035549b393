#pragma once
// Values given on the command line (`--set key=value`), read after the module file through the
// module-file reader: same kinds, same errors, all or nothing.

#include <string>
#include <vector>

#include "formats/module_reader.h"

class vexObjClass;

namespace sandbox {

// The label that names the settings in messages ("--set:2: bad number 'x' for damage").
constexpr const char* kSettingsLabel = "--set";

// Setting n (from 1) is line n of the text the reader sees.
ModuleReadResult ApplySettings(vexObjClass& cls, const std::vector<std::string>& settings);

}  // namespace sandbox
