#pragma once
// Values the scene and the class accept but that are most likely not meant; each warning is
// one line, "label: warning: ...".

#include <optional>
#include <string>
#include <vector>

#include "formats/scene.h"

class vexObjClass;

namespace sandbox {

// Frame timing, boxes turned inside out, targets that share a name or start destroyed.
std::vector<std::string> SceneValueWarnings(const Scene& scene, const std::string& label);

// The class after its module file: speed, fly-effect class, the plug-in the file was saved for.
// Run after the fly-effect classes are registered.
std::vector<std::string> ClassValueWarnings(vexObjClass& cls, const std::string& label,
                                            const std::string& plugin_module);

// A value given to the parameter key (by a module-file line or a --set, named by where) outside
// the range --describe calls sensible, naming that range; none within it or for a key without one.
std::optional<std::string> RangeWarning(const std::string& where, const std::string& key, double value);

}  // namespace sandbox
