/*
 * Writes what happens in the world as a log with one JSON object per line. Open comes first and
 * Commit last; while no file is open, the write methods return without doing anything. WriteNames
 * also fills shot_numbers_, which Write needs to name the shot behind a new beam, so it has to run
 * before the shots are fired. The lines go out through WriteLine, which adds the time when
 * seconds_ is set.
 */
#include "formats/event_log.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "../../engine/messages.h"
#include "../../engine/world.h"
#include "formats/damage_message.h"
#include "formats/json_text.h"

namespace sandbox {
namespace {

using Json = nlohmann::json;

Json Vec(const D3DXVECTOR3& v) {
  return Json::array({v.x, v.y, v.z});
}

std::string Hex(std::uint32_t value) {
  // Room for "0x", eight digits and the closing null, which is as long as a 32-bit value gets.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// A color as a module file writes it: "A R G B", each 0 to 255.
std::string ArgbText(std::uint32_t argb) {
  // Alpha is in the top byte, and the shift alone isolates it because the value is unsigned and 32
  // bits wide. 0x80FF4000 becomes "128 255 64 0".
  return std::to_string(argb >> 24) + " " + std::to_string((argb >> 16) & 0xFF) + " " +
         std::to_string((argb >> 8) & 0xFF) + " " + std::to_string(argb & 0xFF);
}

// "other" loses nothing, since Write puts the message's number beside its name.
const char* MessageName(std::uint32_t message) {
  switch (message) {
    case MSG_UPDATE:
      return "update";
    case MSG_RENDER:
      return "render";
    case MSG_DAMAGE:
      return "damage";
    case MSG_SAVE:
      return "save";
    case MSG_LOAD:
      return "load";
    case MSG_SAVE_SIZE:
      return "save_size";
    case MSG_ADVANCE:
      return "advance";
    case MSG_GET_TIMER:
      return "get_timer";
    default:
      return "other";
  }
}

Json Surface(const zorSurfaceInfo& surface) {
  return {{"kind", surface.kind},
          {"surface_flags", surface.surface_flags},
          {"material", surface.material},
          {"entity", host::EntityId(surface.entity)},
          {"fraction", surface.fraction}};
}

Json Explosion(const host::ExplosionRecord& e) {
  return {{"material", e.material},
          {"point", Vec(e.point)},
          {"normal", Vec(e.normal)},
          {"velocity", Vec(e.velocity)},
          {"surface", Surface(e.surface)},
          {"owner", e.owner},
          {"damage", e.damage},
          {"impulse", e.impulse},
          {"rot_impulse", e.rot_impulse},
          {"signature", e.signature},
          {"flags", e.flags}};
}

Json Damage(const DamageMessage& d) {
  return {{"damage", d.damage},
          {"impulse", d.impulse},
          {"origin", Vec(d.origin)},
          {"direction", Vec(d.direction)},
          {"damage_flags", d.damage_flags},
          {"terminator", d.terminator}};
}

Json Draw(const host::DrawCall& d) {
  // Beams and sprites share one record, whose start and length mean different things: a beam's
  // start point and length, but a sprite's position and rotation. The keys below name them by
  // kind, so the log's reader need not know this.
  Json j = {{"kind", d.kind == host::DrawKind::Beam ? "beam" : "sprite"},
            {"shader", host::ShaderName(d.shader)},
            {"color", Hex(d.color)},
            {"argb", ArgbText(d.color)},
            {"width", d.width}};
  if (d.kind == host::DrawKind::Beam) {
    j["start"] = Vec(d.start);
    j["end"] = Vec(d.end);
    j["length"] = d.length;
  } else {
    j["position"] = Vec(d.start);
    j["rotation"] = d.length;
    j["flags"] = d.sprite_flags;
    j["scale"] = d.sprite_scale;
  }
  return j;
}

}  // namespace

bool EventLog::Open(const std::string& path, bool with_draws) {
  with_draws_ = with_draws;
  return file_.Open(path);
}

bool EventLog::Commit() {
  // A log that was never opened counts as committed, so a caller can commit without asking whether
  // there is one.
  return !file_.IsOpen() || file_.Commit();
}

void EventLog::Write(int frame, const host::WorldEvent& event) {
  if (!file_.IsOpen()) return;
  Json j = {{"frame", frame}};
  switch (event.kind) {
    case host::EventKind::EntityCreated:
      j["event"] = "created";
      j["entity"] = event.entity_id;
      // A beam made inside another's handler was split off it; one made outside, by a shot.
      if (event.source_id != 0) {
        j["parent"] = event.source_id;
      } else if (firing_shot_ >= 0) {
        // firing_shot_ is an index into the scene's shots, while the log speaks of shot numbers.
        // If the names have not been written yet there is no number to look up, and 0 is logged.
        const auto index = static_cast<std::size_t>(firing_shot_);
        j["shot"] = index < shot_numbers_.size() ? shot_numbers_[index] : 0;
      }
      break;
    case host::EventKind::EntityDestroyed:
      j["event"] = "destroyed";
      j["entity"] = event.entity_id;
      break;
    case host::EventKind::Explosion:
      j["event"] = "explosion";
      j["entity"] = event.entity_id;
      // The key is left out when no source is known, rather than written as 0.
      if (event.source_id != 0) j["beam"] = event.source_id;
      if (event.explosion != nullptr) j["explosion"] = Explosion(*event.explosion);
      break;
    case host::EventKind::Message:
      j["event"] = "message";
      j["entity"] = event.entity_id;
      j["message"] = event.message;
      j["name"] = MessageName(event.message);
      j["aux"] = event.aux;
      // For a damage message arg is the address of its payload, which means nothing in a log, so
      // the contents are written instead. They are read during this call, so the payload must
      // still exist. Other messages keep arg as a plain number.
      if (const std::optional<DamageMessage> damage = DamageOf(event.message, event.arg)) {
        j["damage"] = Damage(*damage);
      } else {
        j["arg"] = event.arg;
      }
      break;
    case host::EventKind::Draw:
      // Returns before WriteLine, so an unwanted draw leaves no line at all, not even one with
      // only its frame.
      if (!with_draws_) return;
      j["event"] = "draw";
      j["entity"] = event.entity_id;
      if (event.draw != nullptr) j["draw"] = Draw(*event.draw);
      break;
  }
  WriteLine(frame, j);
}

void EventLog::WriteReflection(const BeamReflection& r) {
  if (!file_.IsOpen()) return;
  Json j = {{"frame", r.frame}, {"event", "reflection"}, {"beam", r.beam}, {"bounces", r.bounces}};
  // What it reflected off: the entity, 0 for the scene's geometry; the surface as the trace gave it.
  if (r.traced) {
    j["entity"] = host::EntityId(r.surface.entity);
    j["point"] = Vec(r.point);
    j["normal"] = Vec(r.normal);
    j["surface"] = Surface(r.surface);
  } else {
    // Null says that no trace tells what was hit, which is different from 0 for the scene's
    // geometry. Point, normal and surface are left out as well.
    j["entity"] = nullptr;
  }
  WriteLine(r.frame, j);
}

void EventLog::WriteNotCreated(int frame, const char* what, std::size_t index, const std::string& name) {
  if (!file_.IsOpen()) return;
  // what becomes the key that holds the index: a what of "target" with index 2 gives "target": 2.
  const Json j = {{"frame", frame}, {"event", "not_created"}, {what, index}, {"name", name}};
  WriteLine(frame, j);
}

void EventLog::WriteNames(int frame, const Scene& scene, const std::vector<TargetState>& target_states,
                          const std::vector<std::uint32_t>& shooter_ids) {
  if (!file_.IsOpen()) return;
  Json targets = Json::array();
  for (const TargetState& target : target_states)
    targets.push_back({{"entity", target.id}, {"name", target.name}});
  Json shooters = Json::array();
  // Shooters and ids are paired by position, and the loop stops at the shorter of the two lists.
  for (std::size_t i = 0; i < scene.shooters.size() && i < shooter_ids.size(); ++i) {
    shooters.push_back({{"entity", shooter_ids[i]}, {"name", scene.shooters[i].name}});
  }
  // Kept for later: Write looks up the numbers of fired shots here.
  shot_numbers_ = ShotNumbers(scene);
  Json shots = Json::array();
  // Turns the numbering round so that shots are listed by number. Numbers must run from 1 to the
  // count of shots, each used once, as they serve as positions: numbers 2, 1, 3 give the indexes
  // 1, 0, 2.
  std::vector<std::size_t> by_number(scene.shots.size());
  for (std::size_t i = 0; i < scene.shots.size(); ++i)
    by_number[static_cast<std::size_t>(shot_numbers_[i] - 1)] = i;
  for (const std::size_t i : by_number) {
    const Shot& shot = scene.shots[i];
    Json entry = {{"shot", shot_numbers_[i]}, {"index", i}, {"frame", shot.frame}};
    // A negative shooter means the shot has none; any other value must be a valid index into the
    // scene's shooters.
    if (shot.shooter >= 0) entry["shooter"] = scene.shooters[static_cast<std::size_t>(shot.shooter)].name;
    shots.push_back(entry);
  }
  const Json j = {{"frame", frame},     {"event", "names"},     {"version", kVersion},
                  {"targets", targets}, {"shooters", shooters}, {"shots", shots}};
  WriteLine(frame, j);
}

void EventLog::WriteLine(int frame, const Json& object) {
  // Without a clock the line goes out as it is, with no time key.
  if (!seconds_) {
    file_.Write(JsonText(object) + "\n");
    return;
  }
  // The time takes its place among the keys as a mark, then the mark its text: to_chars gives
  // the shortest text that reads back to the same double, the same on every C library.
  static constexpr const char* kMark = "@time@";
  Json line = object;
  line["time"] = kMark;
  std::string text = JsonText(line);
  char time[32];
  // The 32 characters are enough for the shortest form of any double, and the result has no
  // closing null, so its end pointer marks where the text stops.
  const auto end = std::to_chars(time, time + sizeof time, seconds_(frame)).ptr;
  const std::string marked = std::string("\"time\":\"") + kMark + "\"";
  // Replaces the mark and its quotes, so the time ends up a number: "time":"@time@" becomes
  // "time":0.5. The text searched for must match how JsonText writes a key and a string, with no
  // space after the colon, or replace throws. A name holding the same characters cannot match,
  // because its quotes are escaped.
  text.replace(text.find(marked), marked.size(), "\"time\":" + std::string(time, end));
  file_.Write(text + "\n");
}

}  // namespace sandbox
