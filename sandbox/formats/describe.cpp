/*
 * Joins a class's live parameters with a fixed table of designer's notes and prints or returns the
 * result. DescribeParams writes the text form and ParamFactsOf gives the same facts as records,
 * while SensibleRangeOf answers from the table alone. Names, kinds and values come from the class;
 * units, ranges and explanations come from kParams, found by key through TextOf. A parameter that
 * the table lacks is still listed, only with less said about it.
 */
#include "formats/describe.h"

#include <cstdint>
#include <vector>

#include "../../_INCLUDE/zorObjClass.h"
#include "formats/builtin.h"
#include "formats/module_lines.h"
#include "formats/nearest_key.h"

namespace sandbox {
namespace {

// One row of the table. range is what people read and bounds is what values are compared with, so
// a change to one usually needs the other changed too. interacts must be an empty string, not
// null, when there is nothing to say, because Describe reads its first character.
struct ParamText {
  const char* key;
  const char* unit;
  const char* range;                     // what a designer would try
  std::optional<SensibleBounds> bounds;  // the range as numbers; none for texts, colors and codes
  const char* does;
  const char* interacts;  // empty: nothing in particular
};

// Units as the stand-in engine runs them: a world unit is a unit of the scene, a tick is a
// millisecond of the timer.
const ParamText kParams[] = {
    {"damage", "damage points", "1 to 1000", SensibleBounds{1, 1000},
     "Direct damage of the explosion where a beam stops, times the beam's damage scale, rounded up.",
     "splitting: a split beam carries a share of its parent's damage scale, so split beams share the "
     "damage; splash_damage adds damage around the point"},
    {"splash_radius", "world units", "0 (no splash) to 10", SensibleBounds{0, 10},
     "Radius of the splash around an explosion; 0 turns the splash off.",
     "splash_damage and impulse are what the splash deals; the entity the beam hit is left out of it"},
    {"splash_damage", "damage points", "0 to 500", SensibleBounds{0, 500},
     "Splash damage at the explosion point, falling off linearly to 0 at splash_radius.",
     "shows only with splash_radius above 0"},
    {"velocity", "world units per second", "1 to 500", SensibleBounds{1, 500},
     "Speed of a fired beam: the muzzle's direction row times this. 0 leaves the beam where it was fired.",
     "with the scene's time_per_frame, how far a beam flies in a frame"},
    {"mat_weapon", "material number", "as the game's materials", std::nullopt,
     "Material of the explosion, precached when effects load.", ""},
    {"signature", "number", "as the game uses it", std::nullopt,
     "Passed on to the world's explosion unchanged.", ""},
    {"impulse", "impulse units", "0 to 1000", SensibleBounds{0, 1000},
     "Push of the explosion, and of splash hits scaled by their falloff.", "splash_radius"},
    {"rot_impulse", "impulse units", "0 to 100", SensibleBounds{0, 100}, "Rotational push of the explosion.",
     ""},
    {"slowdown_enabled", "switch (0 or 1)", "0 or 1", SensibleBounds{0, 1},
     "0 marks every fired beam as exempt from the game's slowdown (a flag in its entity record).", ""},
    {"flame_weapon", "switch (0 or 1)", "0 or 1", SensibleBounds{0, 1},
     "Non-zero marks explosion and splash damage as flame damage.", "splash_radius"},
    {"fly_effect", "class name", "empty or a registered fly-effect class (the sandbox has \"trail\")",
     std::nullopt,
     "Fly-effect class attached to every fired beam while g_FlyEffects is on; split beams get none.", ""},
    {"shader", "shader name", "a shader of the game", std::nullopt, "Shader the beam is drawn with.",
     "color, thickness, length"},
    {"thickness", "world units", "0.05 to 1", SensibleBounds{0.05, 1},
     "Width of the drawn beam at full intensity.",
     "splitting: each splitting hit lowers the intensity by 0.8, so split beams are thinner"},
    {"length", "world units", "0.5 to 10", SensibleBounds{0.5, 10},
     "Drawn length of the beam at full intensity, centred on its position.",
     "splitting lowers the intensity; num_dots are spread along it"},
    {"color", "A R G B, each 0 to 255", "any", std::nullopt,
     "Color of the beam and its dots; the fades act on its alpha or on its red, green and blue.",
     "alpha_beam, alpha_dot, pow_beam, pow_dot"},
    {"deflects", "reflections", "0 to 20", SensibleBounds{0, 20},
     "Reflections a beam makes off reflecting surfaces before the next hit makes it explode.",
     "deflect_rnd and splitting act at each reflection; a split beam inherits what is left"},
    {"deflect_rnd", "degrees", "0 to 30", SensibleBounds{0, 30},
     "Random deviation of a beam at each reflection. 0 reflects exactly, and also turns splitting off.",
     "splitting happens only with deflect_rnd above 0"},
    {"dot_shader", "shader name", "empty or a shader of the game", std::nullopt,
     "Shader of the glowing dots along the beam. Empty: no dots, and the beam does not fade.",
     "the fades (pow_beam, pow_dot, alpha_beam, alpha_dot) show only with a dot shader"},
    {"dot_size", "world units", "0.1 to 2", SensibleBounds{0.1, 2}, "Size of each dot at full intensity.",
     "dot_shader, num_dots"},
    {"splitting", "beams", "0 to 8", SensibleBounds{0, 8},
     "New beams split off at each reflection, each with its parent's damage scale divided by this.",
     "needs deflect_rnd above 0; each splitting reflection lowers the intensity by 0.8; large values with "
     "many "
     "deflects reach the entity cap"},
    {"pow_beam", "exponent", "0.1 to 4", SensibleBounds{0.1, 4},
     "How sharply the beam fades as it is seen end-on: strength (1 - f) to this power, f 0 side-on and 1 "
     "end-on.",
     "the fade shows only with a dot shader and a larger pow_beam; alpha_beam chooses what fades"},
    {"pow_dot", "exponent", "0.1 to 4", SensibleBounds{0.1, 4},
     "How sharply the dots fade as they are seen side-on: strength f to this power.",
     "the fade shows only with a dot shader and a larger pow_dot; alpha_dot chooses what fades"},
    {"num_dots", "dots", "0 to 16 (at most 4096 are drawn)", SensibleBounds{0, 16},
     "Dots drawn along each beam.", "dot_shader, dot_size, length"},
    {"alpha_beam", "switch (0 or 1)", "0 or 1", SensibleBounds{0, 1},
     "Non-zero: the beam fades through its alpha; 0: through its color.", "pow_beam, color"},
    {"alpha_dot", "switch (0 or 1)", "0 or 1", SensibleBounds{0, 1},
     "Non-zero: the dots fade through their alpha; 0: through their color.", "pow_dot, color"},
    {"prestep", "ticks (a thousand a second)", "0 to 200", SensibleBounds{0, 200},
     "Age below which a beam is not drawn, so it does not show inside the muzzle.",
     "with the scene's ticks_per_frame, how many frames a beam stays unseen"},
};

// These names are also the kind in ParamFacts. Any type without a case of its own is reported as a
// vector.
const char* KindName(PARAM_TYPE type) {
  switch (type) {
    case PARAM_STRING:
      return "text";
    case PARAM_INT:
      return "integer";
    case PARAM_FLOAT:
      return "float";
    case PARAM_COLOR:
      return "color";
    default:
      return "vector";
  }
}

// A linear search with CompareKeys, so a key matches here by the same rule as in the module's
// lines. Null means the table has no row, which callers must allow for.
const ParamText* TextOf(const char* key) {
  for (const ParamText& text : kParams) {
    if (CompareKeys(text.key, key) == 0) return &text;
  }
  return nullptr;
}

// The value the built-in module (the text of examples/laser.txt) gives key, as written there.
std::optional<std::string> ExampleValue(const char* key) {
  // The first line with a value for the key wins, and comment lines are passed over even if they
  // look like a setting. The value is returned as a copy because the lines live only as long as
  // this loop.
  for (const ModuleLine& line : ReadModuleLines(kBuiltinModule)) {
    if (line.has_value && !line.Comment() && CompareKeys(line.key.c_str(), key) == 0) return line.value;
  }
  return std::nullopt;
}

// Only integers and floats can be outside. A parameter without data, or of another kind, counts as
// inside and so gets no mark. An integer deflects of 25 against 0 to 20 gives true, and one of 20
// gives false.
bool OutsideBounds(const vexParam& param, const SensibleBounds& bounds) {
  if (param.data == nullptr) return false;
  if (param.type == PARAM_INT) return !Within(*static_cast<const std::int32_t*>(param.data), bounds);
  if (param.type == PARAM_FLOAT) return !Within(*static_cast<const float*>(param.data), bounds);
  return false;
}

void Describe(const vexParam& param, std::ostream& out) {
  char value[PARAM_TEXT_SIZE];
  param.GetValueText(value);
  const ParamText* text = TextOf(param.name);
  out << param.name << "\n";
  // With a row in the table the unit follows the kind, as in "float, world units" for a float
  // thickness; without one the kind stands alone.
  out << "  kind      " << KindName(param.type) << (text != nullptr ? std::string(", ") + text->unit : "")
      << "\n";
  // The class's own default: a module file that leaves the key out runs with it.
  out << "  default   " << (value[0] != '\0' ? value : "(empty)");
  // Only a note for the reader: the value is printed unchanged and nothing is refused. A default
  // thickness of 2, for instance, would be marked against 0.05 to 1.
  if (text != nullptr && text->bounds && OutsideBounds(param, *text->bounds)) out << " (outside the range)";
  out << "\n";
  // No value and an empty value are different answers: the first means the example does not set
  // the key, the second that it sets it to nothing. They are worded differently below.
  const std::optional<std::string> example = ExampleValue(param.name);
  if (!example) {
    out << "  example   (not set in examples/laser.txt)\n";
  } else {
    out << "  example   " << (example->empty() ? "(empty)" : *example) << " (examples/laser.txt)\n";
  }
  // The remaining lines come from the table alone, so a parameter without a row ends here.
  if (text == nullptr) return;
  out << "  range     " << text->range << "\n";
  out << "  does      " << text->does << "\n";
  if (*text->interacts != '\0') out << "  see also  " << text->interacts << "\n";
}

}  // namespace

// Both ends belong to the range: with 0 to 20, both 0 and 20 are within and 20.5 is not. A NaN
// fails both comparisons and so is within no range.
bool Within(double value, const SensibleBounds& bounds) {
  // In single precision, as the class holds its floats: 0.05 written in a file is in 0.05 to 1.
  const float v = static_cast<float>(value);
  return v >= static_cast<float>(bounds.low) && v <= static_cast<float>(bounds.high);
}

// An unknown key and a known one without bounds give the same empty answer. The text in the result
// points at a literal in the table, so it stays valid for the whole program.
std::optional<SensibleRange> SensibleRangeOf(const std::string& key) {
  const ParamText* text = TextOf(key.c_str());
  if (text == nullptr || !text->bounds) return std::nullopt;
  return SensibleRange{*text->bounds, text->range};
}

// Reads the values cls holds at the time of the call; they are the defaults only if nothing has
// been set on it yet.
std::vector<ParamFacts> ParamFactsOf(vexObjClass& cls) {
  std::vector<ParamFacts> facts;
  for (int i = 0; i < cls.num_params; ++i) {
    const vexParam* param = cls.GetParam(i);
    // An index without a parameter is skipped, so the result can be shorter than num_params and
    // its positions need not be the class's indexes.
    if (param == nullptr) continue;
    char value[PARAM_TEXT_SIZE];
    param->GetValueText(value);
    // Starts with what the class itself knows; unit, bounds and range stay empty unless the table
    // has a row.
    ParamFacts fact{param->name, value, KindName(param->type), "", std::nullopt, ""};
    if (const ParamText* text = TextOf(param->name)) {
      fact.unit = text->unit;
      fact.bounds = text->bounds;
      // The wording is passed on only together with bounds. So mat_weapon gets its unit, "material
      // number", but not its text "as the game's materials", which is no range of numbers.
      if (text->bounds) fact.range = text->range;
    }
    facts.push_back(std::move(fact));
  }
  return facts;
}

bool DescribeParams(vexObjClass& cls, const std::string& key, std::ostream& out, std::string& error) {
  std::vector<std::string> keys;
  for (int i = 0; i < cls.num_params; ++i) {
    const vexParam* param = cls.GetParam(i);
    if (param == nullptr) continue;
    // Every name passed is collected, wanted or not, so that a key that matches nothing can be
    // compared with the full list at the end.
    keys.emplace_back(param->name);
    if (key.empty() || CompareKeys(param->name, key.c_str()) == 0) {
      // The blank line goes between descriptions when all are listed; a single one is printed
      // without it.
      if (key.empty() && i > 0) out << "\n";
      Describe(*param, out);
      // The first match ends the search, so a single key gives one description at most.
      if (!key.empty()) return true;
    }
  }
  // With no key asked for there is nothing to miss, so even a class without parameters succeeds,
  // with no output.
  if (key.empty()) return true;
  // Reached only when no name matched. Nothing has been written to out by then, and the message
  // offers the nearest of the collected names.
  error = "--describe: no parameter '" + key + "'" + DidYouMean(NearestKey(key, keys));
  return false;
}

}  // namespace sandbox
