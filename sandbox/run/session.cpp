#include "run/session.h"

#include <algorithm>
#include <cstdio>

#include "../../_INCLUDE/weapon_class.h"
#include "../../engine/messages.h"
#include "formats/event_log.h"
#include "report/report_recorder.h"
#include "run/fly_effect_trail.h"
#include "run/laser_beams.h"

namespace sandbox {
namespace {
// Beam paths kept for the picture; a storm stops adding points here, not memory.
constexpr std::size_t kMaxPathPoints = 4'000'000;
// Explosions marked in the picture; the count in the summary goes on.
constexpr std::size_t kMaxExplosionMarks = 1'000'000;
// Runs shorter than this show no progress line.
constexpr int kProgressMinFrames = 200;

// Orders shot indices against frame numbers, for the lookup of a frame's shots.
struct ShotFrameOrder {
  const std::vector<Shot>& shots;
  bool operator()(std::size_t shot, int frame) const { return shots[shot].frame < frame; }
  bool operator()(int frame, std::size_t shot) const { return frame < shots[shot].frame; }
};
}  // namespace

Session::Session(const Scene& scene, vexWeaponClass& weapon) : scene_(scene), weapon_(weapon) {
  // Shots by frame, scene order kept within a frame: a frame looks up only its own shots.
  shot_order_.resize(scene_.shots.size());
  for (std::size_t i = 0; i < shot_order_.size(); ++i) shot_order_[i] = i;
  std::stable_sort(shot_order_.begin(), shot_order_.end(), [this](std::size_t a, std::size_t b) {
    return scene_.shots[a].frame < scene_.shots[b].frame;
  });
}

Session::~Session() {
  host::SetEventListener(nullptr);
}

void Session::Build() {
  host::SetEventListener([this](const host::WorldEvent& event) { OnEvent(event); });
  muted_ = true;  // the scene's own entities are no events of the run
  entities_.Build(scene_);
  muted_ = false;
}

void Session::OnEvent(const host::WorldEvent& event) {
  if (muted_) return;
  if (log_ != nullptr) log_->Write(frame_, event);
  if (recorder_ != nullptr) recorder_->OnEvent(event);
  switch (event.kind) {
    case host::EventKind::EntityCreated:
      if (entities_.IsSceneEntity(event.entity_id)) break;
      if (in_frame_) ++stats_.split_beams;  // only beams make entities while a frame runs
      if (keep_picture_) {  // the shot a beam descends from: its parent's, or the one being fired
        if (const auto parent = picture_.shot_of.find(event.source_id); parent != picture_.shot_of.end()) {
          picture_.shot_of[event.entity_id] = parent->second;
        } else if (firing_shot_ >= 0) {
          picture_.shot_of[event.entity_id] = firing_shot_;
        }
      }
      ++stats_.live_beams;
      stats_.peak_live_beams = std::max(stats_.peak_live_beams, stats_.live_beams);
      stats_.peak_entities = std::max(stats_.peak_entities, host::EntityCount());
      break;
    case host::EventKind::EntityDestroyed:
      if (!entities_.IsSceneEntity(event.entity_id) && stats_.live_beams > 0) --stats_.live_beams;
      break;
    case host::EventKind::Explosion:
      ++stats_.explosions;
      if (keep_picture_ && event.explosion != nullptr && picture_.explosions.size() < kMaxExplosionMarks) {
        picture_.explosions.push_back({event.explosion->point, event.explosion->damage});
      }
      break;
    case host::EventKind::Message:
      if (event.message == MSG_DAMAGE) ++stats_.damage_messages;
      break;
    case host::EventKind::Draw:
      break;
  }
}

void Session::AdoptBeam(zorEntityRef* beam) {
  ++stats_.live_beams;
  stats_.peak_live_beams = std::max(stats_.peak_live_beams, stats_.live_beams);
  stats_.peak_entities = std::max(stats_.peak_entities, host::EntityCount());
  deflections_.push_back({host::EntityId(beam), DeflectionsLeft(beam)});
}

void Session::FireShots(int frame) {
  const auto due =
      std::equal_range(shot_order_.begin(), shot_order_.end(), frame, ShotFrameOrder{scene_.shots});
  for (auto it = due.first; it != due.second; ++it) {
    const Shot& shot = scene_.shots[*it];
    const std::uint32_t owner =
        shot.shooter >= 0 ? entities_.ShooterIds()[static_cast<std::size_t>(shot.shooter)] : 0;
    std::array<float, 16> muzzle = shot.muzzle;  // Fire takes a mutable frame
    firing_shot_ = static_cast<int>(*it);
    if (log_ != nullptr) log_->SetFiringShot(firing_shot_);
    zorEntityRef* beam = weapon_.Fire(muzzle.data(), owner, shot.damage_scale);
    if (log_ != nullptr) log_->SetFiringShot(-1);
    firing_shot_ = -1;
    if (beam == nullptr) {
      ++stats_.shots_failed;
      continue;
    }
    ++stats_.shots;
    deflections_.push_back({host::EntityId(beam), DeflectionsLeft(beam)});
  }
}

void Session::AfterFrame(int frame) {
  // Ids only grow and the world lists entities in creation order, so last frame's beams and
  // this frame's are both sorted by id and one walk pairs them up.
  seen_.clear();
  auto before = deflections_.begin();
  for (zorEntityRef* entity : host::Entities()) {
    const std::uint32_t id = host::EntityId(entity);
    if (entities_.IsSceneEntity(id)) continue;
    const std::int32_t left = DeflectionsLeft(entity);
    while (before != deflections_.end() && before->id < id) ++before;
    if (before != deflections_.end() && before->id == id) {
      stats_.reflections += static_cast<std::uint32_t>(before->left) - static_cast<std::uint32_t>(left);
    }
    seen_.push_back({id, left});
    if (keep_picture_ && path_points_ < kMaxPathPoints) {
      picture_.paths[id].push_back(entity->position);
      ++path_points_;
    }
  }
  deflections_.swap(seen_);
  if (trail_ != nullptr) trail_->Sample();

  if (keep_picture_) {
    const auto& draws = host::FrameDrawList();
    if (picture_frame_ == frame || (picture_frame_ < 0 && !draws.empty())) {
      picture_.frame = frame;
      picture_.draws = draws;
    }
  }
  if (recorder_ != nullptr) recorder_->EndFrame(frame);
}

bool Session::Run(int first, int last, const std::function<bool(int)>& before_frame) {
  stats_.first_frame = first;
  const int total = last - first;
  const bool show = progress_ && total >= kProgressMinFrames;
  const int step = std::max(1, total / 100);
  for (int frame = first; frame < last; ++frame) {
    frame_ = frame;
    if (before_frame && !before_frame(frame)) return false;
    host::SetTimer(0, scene_.ticks_per_frame, scene_.time_per_frame);
    for (const Shooter& shooter : scene_.shooters) {
      host::SetTimer(shooter.timer_channel, scene_.ticks_per_frame, scene_.time_per_frame);
    }
    FireShots(frame);
    in_frame_ = true;
    host::RunFrame();
    host::ClearExplosions();  // the event log and the figures have them; the list would only grow
    in_frame_ = false;
    AfterFrame(frame);
    ++stats_.frames_run;
    if (show && ((frame - first) % step == 0 || frame + 1 == last)) {
      std::fprintf(stderr, "\rframe %d/%d  beams %zu  explosions %lld ", frame + 1, last, stats_.live_beams,
                   static_cast<long long>(stats_.explosions));
      std::fflush(stderr);
    }
  }
  if (show) std::fprintf(stderr, "\n");
  frame_ = last;
  return !before_frame || before_frame(last);
}

}  // namespace sandbox
