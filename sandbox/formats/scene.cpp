// Scene files: JSON read through nlohmann-json, checked field by field.

#include "formats/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "../../engine/vec3.h"
#include "formats/module_reader.h"
#include "formats/nearest_key.h"
#include "formats/scene_keys.h"

namespace sandbox {
namespace {

using Json = nlohmann::json;

// Reads fields of one JSON object, naming each by its path in error messages.
class Reader {
 public:
  // Keeps references to the label, the JSON value and the shared key record, so all three must
  // outlive the reader and each reader made from it. Only the path is copied.
  Reader(const std::string& label, const Json& value, std::string path, AskedKeys& asked)
      : label_(label), value_(value), path_(std::move(path)), asked_(asked) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& message) const {
    Throw(Join(field), message);
  }

  // Notes the key before looking for it, so an optional field that is absent still counts as one
  // the reader understands. Skipping this for a new field would get it reported as unknown.
  bool Has(const char* field) const {
    asked_.Note(path_, field);
    return value_.contains(field);
  }

  // A key present with the value null counts as found here and is refused by the caller's type
  // check, not as missing.
  const Json& Get(const char* field) const {
    asked_.Note(path_, field);
    const auto found = value_.find(field);
    // ParseScene looks for this word right after the field's path to tell a missing field from a
    // bad one, so its wording matters.
    if (found == value_.end()) Fail(field, "required");
    return *found;
  }

  Reader Child(const char* field) const {
    const Json& child = Get(field);
    if (!child.is_object()) Fail(field, "expected an object");
    return Reader(label_, child, Join(field), asked_);
  }

  // An absent array reads as an empty one, but a key that is present with another type is refused.
  // Each reader gets an indexed path such as "shots[0]", which error messages and the key record
  // both use.
  std::vector<Reader> Items(const char* field) const {
    std::vector<Reader> items;
    if (!Has(field)) return items;
    const Json& list = Get(field);
    if (!list.is_array()) Fail(field, "expected an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string path = Join(field) + "[" + std::to_string(i) + "]";
      if (!list[i].is_object()) Throw(path, "expected an object");
      items.emplace_back(label_, list[i], path, asked_);
    }
    return items;
  }

  // Callers pass bounds that fit the type they cast to, so their casts lose nothing. A number
  // written as 3.0 is a float to the parser and is refused, although its value is whole.
  std::int64_t Integer(const char* field, std::int64_t low, std::int64_t high) const {
    const Json& v = Get(field);
    if (!v.is_number_integer()) Fail(field, "expected an integer");
    // An unsigned value above INT64_MAX is held at that maximum, so the range check below refuses
    // it. Converted directly, 18446744073709551615 would come out as -1 and could pass where
    // negatives are allowed.
    const std::int64_t n =
        v.is_number_unsigned() && v.get<std::uint64_t>() > INT64_MAX ? INT64_MAX : v.get<std::int64_t>();
    if (n < low || n > high) {
      Fail(field, "value out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    }
    return n;
  }

  float Number(const char* field) const { return NumberOf(Get(field), Join(field)); }

  bool Boolean(const char* field) const {
    const Json& v = Get(field);
    if (!v.is_boolean()) Fail(field, "expected true or false");
    return v.get<bool>();
  }

  std::string Text(const char* field) const {
    const Json& v = Get(field);
    if (!v.is_string()) Fail(field, "expected a string");
    return v.get<std::string>();
  }

  D3DXVECTOR3 Vector(const char* field) const { return VectorOf(Get(field), Join(field)); }

  D3DXVECTOR3 VectorOf(const Json& v, const std::string& path) const {
    if (!v.is_array() || v.size() != 3) Throw(path, "expected an array of 3 numbers");
    return {NumberOf(v[0], path + "[0]"), NumberOf(v[1], path + "[1]"), NumberOf(v[2], path + "[2]")};
  }

  // Takes integers as well as fractions. The path is passed in whole because the value may be an
  // array element, such as "corners[2][0]", which has no key to join.
  float NumberOf(const Json& v, const std::string& path) const {
    if (!v.is_number()) Throw(path, "expected a number");
    const double d = v.get<double>();
    // Compared as a double, before narrowing: 1e39 fits a double but no float, and casting it
    // would be undefined. A tiny value such as 1e-50 passes and becomes 0, which is why the
    // callers' zero checks look at the stored floats.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
      Throw(path, "value out of range");
    }
    return static_cast<float>(d);
  }

  // The path goes into the exception twice: in the text for the user, and as the field that
  // Explanations compares with mistyped keys.
  [[noreturn]] void Throw(const std::string& path, const std::string& message) const {
    throw SceneError(label_ + ": " + path + ": " + message, path);
  }

  // The root's path is empty, so its fields get no leading dot: "frames", but "camera.fov".
  std::string Join(const std::string& field) const { return path_.empty() ? field : path_ + "." + field; }

 private:
  const std::string& label_;
  const Json& value_;
  std::string path_;
  AskedKeys& asked_;
};

// The parser's message without its "[json.exception.parse_error.101] " tag.
std::string ParserMessage(const std::string& what) {
  // Text without the tag, or with a tag that never closes, is passed on whole, so no message is
  // lost.
  if (what.rfind("[json.exception.", 0) != 0) return what;
  const std::size_t end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

std::uint8_t SurfaceFlags(const Reader& r) {
  return r.Has("surface_flags") ? static_cast<std::uint8_t>(r.Integer("surface_flags", 0, 255)) : 0;
}

std::uint32_t Material(const Reader& r) {
  return r.Has("material") ? static_cast<std::uint32_t>(r.Integer("material", 0, UINT32_MAX)) : 0;
}

// Whether a quad has a face to hit: the world takes its normal from the triangle of its first
// three corners, else from that of the first, third and fourth, and drops a quad with neither.
bool HasArea(const std::array<D3DXVECTOR3, 4>& c) {
  using vec3::Cross, vec3::Sub;
  // The two triangles share the diagonal from corner 0 to corner 2. With (0,0,0), (1,0,0),
  // (2,0,0), (0,1,0) the first lies on a line, but the second has the cross product (0,0,2), so
  // the quad is kept.
  return !vec3::IsZero(vec3::Normalised(Cross(Sub(c[1], c[0]), Sub(c[2], c[0])))) ||
         !vec3::IsZero(vec3::Normalised(Cross(Sub(c[2], c[0]), Sub(c[3], c[0]))));
}

// Asks only for the fields of the kind named by type. A field of another kind, such as offset on a
// box, is therefore never noted and ends among the unknown-key warnings of a scene that is read in
// full.
Shape ReadShape(const Reader& r) {
  Shape shape;
  const std::string type = r.Text("type");
  shape.surface_flags = SurfaceFlags(r);
  shape.material = Material(r);
  // A min above max is let through here; SceneValueWarnings tells of it later.
  if (type == "box") {
    shape.kind = ShapeKind::Box;
    shape.a = r.Vector("min");
    shape.b = r.Vector("max");
  } else if (type == "plane") {
    shape.kind = ShapeKind::Plane;
    shape.a = r.Vector("normal");
    // The normal is stored as written, not normalised, so its length is still the scene's.
    if (vec3::IsZero(shape.a)) r.Fail("normal", "must not be zero");
    shape.offset = r.Number("offset");
  } else if (type == "quad") {
    shape.kind = ShapeKind::Quad;
    const Json& corners = r.Get("corners");
    if (!corners.is_array() || corners.size() != 4) r.Fail("corners", "expected an array of 4 points");
    for (std::size_t i = 0; i < 4; ++i) {
      shape.corners[i] = r.VectorOf(corners[i], r.Join("corners") + "[" + std::to_string(i) + "]");
    }
    if (!HasArea(shape.corners))
      r.Fail("corners",
             "the corners span no area (they lie at one point or on one line): nothing could hit it");
  } else {
    r.Fail("type", "expected \"box\", \"quad\" or \"plane\"");
  }
  return shape;
}

// The names gathered on the way are complete only when none matched, which is just when NearestKey
// needs them for a suggestion. Comparing through RoleName keeps the accepted words equal to the
// printed ones.
TargetRole ReadRole(const Reader& r) {
  const std::string role = r.Text("role");
  std::vector<std::string> names;
  for (const TargetRole known : {TargetRole::kFoe, TargetRole::kFriend, TargetRole::kNeutral}) {
    if (role == RoleName(known)) return known;
    names.emplace_back(RoleName(known));
  }
  r.Fail("role", "expected \"foe\", \"friend\" or \"neutral\", not \"" + role + "\"" +
                     DidYouMean(NearestKey(role, names)));
}

// Fields left out keep the defaults of Target. A box is all or nothing: once given, it needs both
// min and max. Health may be zero or negative, which brings a warning and no refusal.
Target ReadTarget(const Reader& r) {
  Target target;
  target.name = r.Has("name") ? r.Text("name") : std::string();
  target.position = r.Vector("position");
  if (r.Has("box")) {
    const Reader box = r.Child("box");
    target.box_min = box.Vector("min");
    target.box_max = box.Vector("max");
  }
  if (r.Has("reflective")) target.reflective = r.Boolean("reflective");
  if (r.Has("health")) target.health = static_cast<std::int32_t>(r.Integer("health", INT32_MIN, INT32_MAX));
  if (r.Has("role")) target.role = ReadRole(r);
  return target;
}

// The name is required here, unlike a target's, since shots may refer to a shooter by it.
Shooter ReadShooter(const Reader& r) {
  Shooter shooter;
  shooter.name = r.Text("name");
  shooter.position = r.Vector("position");
  if (r.Has("timer_channel")) {
    shooter.timer_channel = static_cast<std::int32_t>(r.Integer("timer_channel", 0, 1023));
  }
  return shooter;
}

// An integer is an index and a string is a name, so "0" in quotes looks for a shooter called 0.
// When two shooters share a name, the first one is taken.
int FindShooter(const Reader& r, const std::vector<Shooter>& shooters) {
  const Json& v = r.Get("shooter");
  if (v.is_number_integer()) {
    // With no shooters the upper bound is -1, so any index is refused.
    return static_cast<int>(r.Integer("shooter", 0, static_cast<std::int64_t>(shooters.size()) - 1));
  }
  if (!v.is_string()) r.Fail("shooter", "expected a shooter's name or index");
  std::vector<std::string> names;
  for (std::size_t i = 0; i < shooters.size(); ++i) {
    if (shooters[i].name == v.get<std::string>()) return static_cast<int>(i);
    names.push_back(shooters[i].name);
  }
  r.Fail("shooter", "no shooter named \"" + v.get<std::string>() + "\"" +
                        DidYouMean(NearestKey(v.get<std::string>(), names)));
}

// Depends on the scene's frames and shooters having been read already: the frame is checked
// against the one, the shooter looked up in the other.
Shot ReadShot(const Reader& r, const Scene& scene) {
  Shot shot;
  // Frames count from 0, so with the default 120 the last one a shot may name is 119.
  shot.frame = static_cast<int>(r.Integer("frame", 0, scene.frames - 1));
  if (r.Has("shooter")) shot.shooter = FindShooter(r, scene.shooters);
  if (r.Has("damage_scale")) shot.damage_scale = r.Number("damage_scale");
  // A muzzle gives the whole frame and ends the reading here. An origin or direction beside it is
  // never asked for, so it is reported as an unknown key instead of being quietly dropped.
  if (r.Has("muzzle")) {
    const Json& m = r.Get("muzzle");
    if (!m.is_array() || m.size() != 16) r.Fail("muzzle", "expected an array of 16 numbers");
    for (std::size_t i = 0; i < 16; ++i) {
      shot.muzzle[i] = r.NumberOf(m[i], r.Join("muzzle") + "[" + std::to_string(i) + "]");
    }
    return shot;
  }
  D3DXVECTOR3 origin{};
  if (r.Has("origin")) {
    origin = r.Vector("origin");
  } else if (shot.shooter >= 0) {
    origin = scene.shooters[static_cast<std::size_t>(shot.shooter)].position;
  } else {
    r.Fail("origin", "required without a shooter or muzzle");
  }
  // Tested before Vector would do so, to say when the field is needed. The message still starts
  // with "required", so ParseScene counts it as missing.
  if (!r.Has("direction")) r.Fail("direction", "required without a muzzle");
  const D3DXVECTOR3 direction = r.Vector("direction");
  if (vec3::IsZero(direction)) r.Fail("direction", "must not be zero");
  shot.muzzle = MuzzleFrame(origin, direction);
  return shot;
}

}  // namespace

// Without a default label, compilers can warn when a role is added and not handled. A value
// outside the enumeration falls through to "foe".
const char* RoleName(TargetRole role) {
  switch (role) {
    case TargetRole::kFriend:
      return "friend";
    case TargetRole::kNeutral:
      return "neutral";
    case TargetRole::kFoe:
      break;
  }
  return "foe";
}

// Builds three perpendicular unit axes around the direction. For direction (0,0,5) the forward
// axis is (0,0,1), right is (1,0,0) and upright is (0,1,0), with the origin in the last row. The
// direction must not be zero; ReadShot refuses that before calling.
std::array<float, 16> MuzzleFrame(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  const D3DXVECTOR3 f = vec3::Normalised(direction);
  // Any up vector that is not parallel to the forward axis will do for rows 0 and 1.
  const D3DXVECTOR3 up = std::fabs(f.y) < 0.99f ? D3DXVECTOR3{0, 1, 0} : D3DXVECTOR3{1, 0, 0};
  // At the 0.99 limit the cross product is still about 0.14 long, so normalising it stays well
  // away from dividing by zero.
  const D3DXVECTOR3 right = vec3::Normalised(vec3::Cross(up, f));
  // Needs no normalising: both factors are of unit length and perpendicular.
  const D3DXVECTOR3 upright = vec3::Cross(f, right);
  return {right.x, right.y, right.z, 0, upright.x, upright.y, upright.z, 0,
          f.x,     f.y,     f.z,     0, origin.x,  origin.y,  origin.z,  1};
}

// Sorts the indices, not the shots, then turns the order around. Shots at frames 30, 10, 10 sort
// as indices 1, 2, 0, which gives the numbers 3, 1, 2.
std::vector<int> ShotNumbers(const Scene& scene) {
  std::vector<std::size_t> order(scene.shots.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort must be stable, or shots of the same frame could be numbered in another order than
  // the scene lists them.
  std::stable_sort(order.begin(), order.end(), [&scene](std::size_t a, std::size_t b) {
    return scene.shots[a].frame < scene.shots[b].frame;
  });
  std::vector<int> numbers(order.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) numbers[order[i]] = static_cast<int>(i) + 1;
  return numbers;
}

// Checks syntax only, no field names, so any valid JSON object passes. The look at the first
// character spares other text a full parse, and accept reports bad JSON by returning false, not by
// throwing.
bool LooksLikeScene(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos && text[first] == '{' && Json::accept(text);
}

namespace {

// Every key each kind of object may hold, for a scene refused before the reader asked for all
// of its keys.
const KeyVocabulary kVocabulary = {
    {"",
     {"module", "frames", "ticks_per_frame", "time_per_frame", "seed", "entity_cap", "fly_effects", "camera",
      "geometry", "targets", "shooters", "shots", "expect"}},
    {"camera", {"position", "direction", "fov"}},
    {"geometry[]", {"type", "surface_flags", "material", "min", "max", "normal", "offset", "corners"}},
    {"targets[]", {"name", "position", "box", "reflective", "health", "role"}},
    {"targets[].box", {"min", "max"}},
    {"shooters[]", {"name", "position", "timer_channel"}},
    {"shots[]", {"frame", "shooter", "damage_scale", "muzzle", "origin", "direction"}},
};

// A scene read in full, its unknown keys among its warnings.
Scene ReadScene(const Json& root, const std::string& label) {
  // Filled by every reader made below, as they share it by reference. It is lost when one of them
  // throws, so ParseScene then falls back on kVocabulary; a new field has to be added there as
  // well.
  AskedKeys asked;
  const Reader r(label, root, "", asked);

  Scene scene;
  if (r.Has("module")) scene.module = r.Text("module");
  if (r.Has("frames")) scene.frames = static_cast<int>(r.Integer("frames", 1, 10'000'000));
  if (r.Has("ticks_per_frame")) {
    scene.ticks_per_frame = static_cast<std::uint32_t>(r.Integer("ticks_per_frame", 0, 1'000'000));
  }
  if (r.Has("time_per_frame")) {
    scene.time_per_frame = r.Number("time_per_frame");
    // Only negative values are refused; zero is allowed and gets a warning from TimingWarnings.
    if (scene.time_per_frame < 0.0f) r.Fail("time_per_frame", "must not be negative");
  }
  if (r.Has("seed")) scene.seed = static_cast<std::uint32_t>(r.Integer("seed", 0, UINT32_MAX));
  if (r.Has("entity_cap")) scene.entity_cap = static_cast<std::size_t>(r.Integer("entity_cap", 1, 1'000'000));
  if (r.Has("fly_effects")) scene.fly_effects = r.Boolean("fly_effects");
  if (r.Has("camera")) {
    const Reader camera = r.Child("camera");
    if (camera.Has("position")) scene.camera.position = camera.Vector("position");
    if (camera.Has("direction")) {
      scene.camera.direction = camera.Vector("direction");
      if (vec3::IsZero(scene.camera.direction)) camera.Fail("direction", "must not be zero");
    }
    if (camera.Has("fov")) {
      scene.camera.fov_degrees = camera.Number("fov");
      // Both ends are excluded: 1 and 179 themselves are refused.
      if (!(scene.camera.fov_degrees > 1.0f && scene.camera.fov_degrees < 179.0f)) {
        camera.Fail("fov", "value out of range (more than 1 and less than 179)");
      }
    }
  }
  for (const Reader& item : r.Items("geometry")) scene.geometry.push_back(ReadShape(item));
  for (const Reader& item : r.Items("targets")) scene.targets.push_back(ReadTarget(item));
  for (const Reader& item : r.Items("shooters")) scene.shooters.push_back(ReadShooter(item));
  // Must follow frames and shooters, which ReadShot uses. Read earlier, shots would be checked
  // against the default frame count and an empty list of shooters.
  for (const Reader& item : r.Items("shots")) scene.shots.push_back(ReadShot(item, scene));
  if (r.Has("expect")) {
    const Json& goals = r.Get("expect");
    // Goals are kept as text; only their being strings is checked here.
    if (!goals.is_array()) r.Fail("expect", "expected an array of goals");
    for (std::size_t i = 0; i < goals.size(); ++i) {
      if (!goals[i].is_string()) r.Throw("expect[" + std::to_string(i) + "]", "expected a goal as a string");
      scene.expect.push_back(goals[i].get<std::string>());
    }
  }
  // Has to stay after the last read: a key asked for later than this would be reported as unknown.
  scene.warnings = asked.Unknown(root, label);
  return scene;
}

// A mistyped key whose meant key its object lacks may be why the scene was refused: it is the
// refused field itself; or it lies in an object around the refused field's, whose default did not
// fit ("frmes" leaves 120 frames for a shot at frame 200); or the refused field is missing, and it
// lies beside it ("shoter" for a shot that then has no origin).
std::string Explanations(const std::vector<UnknownKey>& unknown, const std::string& field, bool missing) {
  // The object around the refused field: "shots[0]" for "shots[0].frame", and empty for a field at
  // the root.
  const std::size_t dot = field.find_last_of('.');
  const std::string object = dot == std::string::npos ? std::string() : field.substr(0, dot);
  const auto explains = [&](const UnknownKey& key, const std::string& meant) {
    if (meant == field || (missing && key.path == object)) return true;
    // An enclosing object's path is shorter than the one it encloses. This also guards the
    // indexing below, which reads the character just after the prefix.
    if (key.path.size() >= object.size()) return false;
    // The root encloses everything. Otherwise the prefix must end at a dot or bracket:
    // "targets[0]" encloses "targets[0].box", while a path "cam" would not enclose "camera".
    return key.path.empty() || (object.rfind(key.path, 0) == 0 &&
                                (object[key.path.size()] == '.' || object[key.path.size()] == '['));
  };
  std::vector<const UnknownKey*> explaining;
  for (const UnknownKey& key : unknown) {
    // With no close key there is nothing to suggest, and if the object already holds the meant
    // key, the misspelling did not leave it out.
    if (key.nearest.empty() || key.nearest_given) continue;
    const std::string meant = key.path.empty() ? key.nearest : key.path + "." + key.nearest;
    if (!explains(key, meant)) continue;
    // The key the refusal names comes first.
    explaining.insert(meant == field ? explaining.begin() : explaining.end(), &key);
  }
  std::string text;
  for (const UnknownKey* key : explaining) {
    text += "; the unknown key " + key->Path() + " may explain it: did you mean \"" + key->nearest + "\"?";
  }
  return text;
}

}  // namespace

// Fails in three stages: text that is not JSON, JSON that is not an object, and an object the
// reader refuses. Only the last carries a field and the unknown-key warnings.
Scene ParseScene(const std::string& text, const std::string& label) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {  // parse_error, or out_of_range for a number like 1e400
    // Asked only after the parse has failed, so valid JSON is never taken for a module file.
    if (LooksLikeModuleText(text)) {
      throw SceneError(label + ": a module file, not a scene: give it with -m (--module)");
    }
    throw SceneError(label + ": not valid JSON: " + ParserMessage(e.what()));
  }
  if (!root.is_object()) throw SceneError(label + ": expected a JSON object at the top");
  try {
    return ReadScene(root, label);
  } catch (const SceneError& e) {
    // The reader stopped at the fault: what it never reached is searched by kind.
    const std::vector<UnknownKey> unknown = KeysOutsideVocabulary(root, kVocabulary);
    std::vector<std::string> warnings;
    for (const UnknownKey& key : unknown) warnings.push_back(key.Warning(label));
    const std::string what = e.what();
    // Matches the path together with the word, as in "shots[0].direction: required without a
    // muzzle", so "required" elsewhere in the text does not count.
    const bool missing = what.find(": " + e.Field() + ": required") != std::string::npos;
    // Thrown anew because the explanations and warnings can be worked out only here, where the
    // whole JSON tree is at hand.
    throw SceneError(what + Explanations(unknown, e.Field(), missing), e.Field(), std::move(warnings));
  }
}

}  // namespace sandbox
