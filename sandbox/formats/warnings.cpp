/*
 * Turns values that can be read but are probably not meant into warning lines, and refuses
 * nothing. Scene values, class values and single keyed numbers go through separate functions that
 * share no state: the first two return a list, the last at most one line. The class check reads
 * the parameters as they stand at the call, so it speaks for settings only once they are applied.
 * A speed of zero or below is left to it by the range check, so that using both does not tell it
 * twice.
 */
#include "formats/warnings.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../../_INCLUDE/zorObjClass.h"
#include "../../engine/objreg.h"
#include "formats/describe.h"

namespace sandbox {
namespace {

// The stand-in engine's timer counts a thousand ticks a second.
constexpr double kTicksPerSecond = 1000.0;
// Timing that differs from the ticks by more than this share is out of step.
constexpr double kTimingTolerance = 0.1;

std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Every axis on which min lies above max ("x", "x and z", "x, y and z"), or empty.
std::string InsideOutAxes(const D3DXVECTOR3& min, const D3DXVECTOR3& max) {
  // Equal bounds do not count, so a flat box brings no warning.
  std::vector<const char*> axes;
  if (min.x > max.x) axes.push_back("x");
  if (min.y > max.y) axes.push_back("y");
  if (min.z > max.z) axes.push_back("z");
  std::string text;
  for (std::size_t i = 0; i < axes.size(); ++i) {
    // The last name is joined with "and", earlier ones with commas: for three axes the separators
    // are none, a comma, then "and".
    text += i == 0 ? "" : i + 1 == axes.size() ? " and " : ", ";
    text += axes[i];
  }
  return text;
}

// Compares the two clocks of a scene: time_per_frame in seconds and ticks_per_frame in thousandths
// of one.
void TimingWarnings(const Scene& scene, const std::string& w, std::vector<std::string>& out) {
  // Returns at once, so that a scene with frozen beams is not also told that its timing is out of
  // step.
  if (scene.time_per_frame == 0.0f) {
    out.push_back(w + "time_per_frame is 0: beams do not move");
    return;
  }
  const double expected = scene.ticks_per_frame / kTicksPerSecond;
  // With 33 ticks the expected time is 0.033 and the allowance 0.0033, so 0.05 is warned about and
  // 0.035 is not. The floor of one tick keeps the allowance at 0.0001 when ticks_per_frame is 0,
  // where a share of the expected time would be nothing.
  if (std::fabs(scene.time_per_frame - expected) >
      kTimingTolerance * std::max(expected, 1.0 / kTicksPerSecond)) {
    out.push_back(w + "time_per_frame " + Number(scene.time_per_frame) +
                  " is out of step with ticks_per_frame " + std::to_string(scene.ticks_per_frame) + " (" +
                  Number(expected) + " at 1000 ticks a second): beams fly at one pace and expire at another");
  }
}

}  // namespace

std::vector<std::string> SceneValueWarnings(const Scene& scene, const std::string& label) {
  const std::string w = label + ": warning: ";
  std::vector<std::string> out;
  TimingWarnings(scene, w, out);
  for (std::size_t i = 0; i < scene.geometry.size(); ++i) {
    const Shape& shape = scene.geometry[i];
    // Only a box keeps min and max in a and b; a plane keeps its normal in a, so comparing the two
    // would mean nothing.
    if (shape.kind != ShapeKind::Box) continue;
    if (const std::string axes = InsideOutAxes(shape.a, shape.b); !axes.empty()) {
      out.push_back(w + "geometry[" + std::to_string(i) + "]: box min is above max in " + axes);
    }
  }
  for (std::size_t i = 0; i < scene.targets.size(); ++i) {
    const Target& target = scene.targets[i];
    const std::string path = "targets[" + std::to_string(i) + "]";
    if (const std::string axes = InsideOutAxes(target.box_min, target.box_max); !axes.empty()) {
      out.push_back(w + path + ".box: min is above max in " + axes);
    }
    if (target.health <= 0) {
      out.push_back(w + path + ".health: " + std::to_string(target.health) +
                    " at the start: the target counts as destroyed before the first frame");
    }
    // Names are optional, so unnamed targets are not duplicates of each other.
    if (target.name.empty()) continue;
    // Looks only at earlier targets and stops at the first match. Of three targets sharing a name,
    // the second and third each get one line, both pointing to the first.
    for (std::size_t j = 0; j < i; ++j) {
      if (scene.targets[j].name != target.name) continue;
      out.push_back(w + path + ".name: \"" + target.name + "\" is also the name of targets[" +
                    std::to_string(j) + "]");
      break;
    }
  }
  return out;
}

std::vector<std::string> ClassValueWarnings(vexObjClass& cls, const std::string& label,
                                            const std::string& plugin_module) {
  const std::string w = label + ": warning: ";
  std::vector<std::string> out;
  const vexParam* velocity = cls.GetParam("velocity");
  // The type is checked before the cast, as data is an untyped pointer and reading another kind
  // through it would give nonsense.
  if (velocity != nullptr && velocity->type == PARAM_FLOAT && velocity->data != nullptr) {
    const float v = *static_cast<const float*>(velocity->data);
    if (!(v > 0.0f)) {
      out.push_back(
          w + "velocity " + Number(v) +
          (v == 0.0f ? ": beams stay where they are fired" : ": beams fly backwards out of the muzzle"));
    }
  }
  const vexParam* fly_effect = cls.GetParam("fly_effect");
  if (fly_effect != nullptr && fly_effect->type == PARAM_STRING && fly_effect->data != nullptr) {
    const char* name = static_cast<const char*>(fly_effect->data);
    // An empty name asks for no effect, so it is not looked up.
    if (name[0] != '\0' && zorObj_GetClass(name, "flyeffect") == nullptr) {
      out.push_back(w + "fly_effect \"" + name + "\" names no registered fly-effect class; beams get none");
    }
  }
  const std::string module = cls.GetModule();
  if (CompareKeys(module.c_str(), plugin_module.c_str()) != 0) {
    out.push_back(w + "module \"" + module + "\" names another plug-in than " + plugin_module);
  }
  return out;
}

// Gives nothing for a key without a sensible range or a value within it. The two special cases
// must come before the general message, which would otherwise call a negative deflects merely out
// of range.
std::optional<std::string> RangeWarning(const std::string& where, const std::string& key, double value) {
  const std::optional<SensibleRange> range = SensibleRangeOf(key);
  if (!range || Within(value, range->bounds)) return std::nullopt;
  const std::string w = where + ": warning: " + key + " " + Number(value);
  const std::string sensible = "the sensible range is " + std::string(range->text);
  // The class reads a negative count as no limit at all.
  if (CompareKeys(key.c_str(), "deflects") == 0 && value < 0) {
    return w + ": a negative count means unlimited bounces (" + sensible + ")";
  }
  // ClassValueWarnings tells a speed of 0 or below, wherever it came from.
  if (CompareKeys(key.c_str(), "velocity") == 0 && !(value > 0)) return std::nullopt;
  // A velocity gets here only when positive, so one that is merely too high or too low is still
  // told.
  return w + " is outside the sensible range " + range->text;
}

}  // namespace sandbox
