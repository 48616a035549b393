#include "report/report_recorder.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "records/game_clock.h"
#include "run/scene_entities.h"

namespace sandbox {
namespace {

// Doubles hold integers exactly up to 2^53; the page reads the record as doubles.
constexpr double kMaxScaled = 9.0e15;

void AppendInt(std::string& out, long long value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

// No comma goes at the start of an empty buffer or right after an opening bracket, so the same
// helpers serve the event buffers and the arrays written straight into a frame.
void Separate(std::string& out) {
  if (!out.empty() && out.back() != '[') out += ',';
}

void Number(std::string& out, long long value) {
  Separate(out);
  AppendInt(out, value);
}

// A length or coordinate in thousandths, into thousandths; false for what is not finite.
bool Thousandths(double value, long long& thousandths) {
  const double scaled = std::round(value * kReportScale);
  if (!std::isfinite(scaled)) return false;
  thousandths = static_cast<long long>(std::fmax(-kMaxScaled, std::fmin(kMaxScaled, scaled)));
  return true;
}

// A length or coordinate in thousandths; null for what is not finite.
void Scaled(std::string& out, double value) {
  Separate(out);
  long long thousandths = 0;
  if (!Thousandths(value, thousandths)) {
    out += "null";
    return;
  }
  AppendInt(out, thousandths);
}

void Point(std::string& out, const D3DXVECTOR3& p) {
  Scaled(out, p.x);
  Scaled(out, p.y);
  Scaled(out, p.z);
}

// The numbers of one array of a frame, as Number and Scaled write them, gathered in a buffer of
// its own and added to the frame's text a buffer at a time: a frame holds several numbers a
// beam, and each added on its own costs the text's checks of its room and of its last byte.
class ArrayWriter {
 public:
  // out ends with the array's opening bracket, or with the numbers before these.
  explicit ArrayWriter(std::string& out) : out_(out), first_(out.empty() || out.back() == '[') {}
  ArrayWriter(const ArrayWriter&) = delete;
  ArrayWriter& operator=(const ArrayWriter&) = delete;
  ~ArrayWriter() { Flush(); }

  void Number(long long value) {
    char* at = Next();
    at_ = std::to_chars(at, buffer_ + sizeof buffer_, value).ptr;
  }
  void Scaled(double value) {
    long long thousandths = 0;
    if (Thousandths(value, thousandths)) {
      Number(thousandths);
      return;
    }
    char* const at = Next();
    std::memcpy(at, "null", 4);
    at_ = at + 4;
  }
  void Point(const D3DXVECTOR3& p) {
    Scaled(p.x);
    Scaled(p.y);
    Scaled(p.z);
  }

 private:
  // Room for a separator and the longest number, after the one before it if any.
  static constexpr std::size_t kLongest = 1 + 20;

  char* Next() {
    if (static_cast<std::size_t>(buffer_ + sizeof buffer_ - at_) < kLongest) Flush();
    char* at = at_;
    if (!first_) *at++ = ',';
    first_ = false;
    return at;
  }
  void Flush() {
    out_.append(buffer_, at_);
    at_ = buffer_;
  }

  std::string& out_;
  bool first_;
  char buffer_[4096];
  char* at_ = buffer_;
};

// Seconds, the shortest text that reads back as the same double.
void Seconds(std::string& out, double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

}  // namespace

ReportRecorder::ReportRecorder(const SceneEntities& entities, int last_frame, float time_per_frame,
                               std::size_t budget)
    : entities_(entities), last_frame_(last_frame), time_per_frame_(time_per_frame), budget_(budget) {}

// Counted from the first frame, not from zero: starting at 10 with stride 4 keeps 10, 14, 18 and
// so on.
bool ReportRecorder::Keeps(int frame, int stride) const {
  return frame >= last_frame_ || (frame - recording_.first_frame) % stride == 0;
}

void ReportRecorder::OnEvent(const host::WorldEvent& event) {
  switch (event.kind) {
    case host::EventKind::EntityCreated:
      if (entities_.IsSceneEntity(event.entity_id)) break;
      Number(made_, event.entity_id);
      Number(made_, event.source_id);  // the beam that split; 0 for a shot
      break;
    case host::EventKind::Explosion: {
      if (event.explosion == nullptr) break;
      const host::ExplosionRecord& e = *event.explosion;
      // Each explosion takes exactly eleven places, with the beam at index 9. Readers step through
      // the flat array by that count, so a field added here must be added there too.
      Point(explosions_, e.point);
      Scaled(explosions_, e.normal.x);
      Scaled(explosions_, e.normal.y);
      Scaled(explosions_, e.normal.z);
      Number(explosions_, e.damage);
      Scaled(explosions_, e.impulse);
      Number(explosions_, e.owner);
      Number(explosions_, event.source_id);  // the beam that exploded
      Number(explosions_, event.entity_id);  // what it hit, 0 for nothing
      break;
    }
    default:
      break;
  }
}

// Replaces the plain call for an event rather than following it, as it records the event itself.
void ReportRecorder::OnEvent(const host::WorldEvent& event, int shot, std::uint32_t bounces) {
  OnEvent(event);
  if (event.kind != host::EventKind::Explosion || event.explosion == nullptr || event.source_id == 0) return;
  Number(beams_, event.source_id);
  Number(beams_, shot);
  Number(beams_, bounces);
}

void ReportRecorder::OnReflection(const BeamReflection& r) {
  Number(reflections_, r.beam);
  Number(reflections_, r.bounces);
  if (r.traced) {
    Point(reflections_, r.point);
    Number(reflections_, host::EntityId(r.surface.entity));  // what it reflected off, 0 for geometry
    return;
  }
  // Three nulls for the point and -1 for the surface keep each reflection at six places, whether
  // traced or not.
  for (int i = 0; i < 3; ++i) Scaled(reflections_, std::numeric_limits<double>::quiet_NaN());
  Number(reflections_, -1);  // not found again
}

void ReportRecorder::EndFrame(int frame) {
  if (recording_.frames_seen == 0) {
    recording_.first_frame = frame;
    for (const TargetState& t : entities_.Targets()) recording_.target_ids.push_back(t.id);
    recording_.shooter_ids = entities_.ShooterIds();
  }
  ++recording_.frames_seen;
  if (!Keeps(frame, recording_.stride)) {
    made_.clear();
    explosions_.clear();
    reflections_.clear();
    beams_.clear();
    return;
  }

  RecordedFrame record{frame, "{\"f\":", std::move(beams_)};
  beams_.clear();
  std::string& out = record.json;
  if (!recording_.frames.empty()) out.reserve(recording_.frames.back().json.size() * 2);
  AppendInt(out, frame);
  out += ",\"t\":";
  Seconds(out, FrameSeconds(frame, time_per_frame_));
  out += ",\"h\":[";
  {
    ArrayWriter health(out);
    for (const TargetState& t : entities_.Targets()) health.Number(t.health);
  }
  out += "],\"b\":[";
  {
    ArrayWriter beams(out);
    for (zorEntityRef* entity : host::Entities()) {
      const std::uint32_t id = host::EntityId(entity);
      if (entities_.IsSceneEntity(id)) continue;
      beams.Number(id);
      beams.Point(entity->position);
    }
  }
  out += "],\"d\":[";
  {
    ArrayWriter draws(out);
    for (const host::DrawCall& d : host::FrameDrawList()) {
      if (d.kind != host::DrawKind::Beam) continue;
      draws.Number(d.entity_id);
      draws.Point(d.start);
      draws.Point(d.end);
      draws.Scaled(d.width);
      draws.Number(d.color);
    }
  }
  out += "],\"n\":[";
  out += made_;
  out += "],\"x\":[";
  out += explosions_;
  out += "],\"r\":[";
  out += reflections_;
  out += "]}";
  made_.clear();
  explosions_.clear();
  reflections_.clear();
  bytes_ += out.size();
  recording_.frames.push_back(std::move(record));

  // Past the budget every other kept frame goes, the first and the last never: a frame over the
  // budget on its own ends the thinning.
  const auto thinnable = [this] {
    const std::size_t fixed = recording_.frames.back().frame >= last_frame_ ? 2 : 1;
    return recording_.frames.size() > fixed;
  };
  while (bytes_ > budget_ && thinnable()) {
    const int stride = recording_.stride *= 2;
    std::erase_if(recording_.frames,
                  [this, stride](const RecordedFrame& f) { return !Keeps(f.frame, stride); });
    bytes_ = recording_.Bytes();
  }
}

ReportRecording ReportRecorder::Finish() {
  ReportRecording done = std::move(recording_);
  // frames_seen returns to 0, so the next EndFrame sets the first frame and the ids afresh.
  recording_ = ReportRecording{};
  bytes_ = 0;
  made_.clear();
  explosions_.clear();
  reflections_.clear();
  beams_.clear();
  return done;
}

}  // namespace sandbox
