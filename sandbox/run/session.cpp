#include "run/session.h"

#include <algorithm>
#include <array>

#include "../../_INCLUDE/weapon_class.h"

namespace sandbox {
namespace {
// Orders shot indices against frame numbers, for the lookup of a frame's shots.
struct ShotFrameOrder {
  const std::vector<Shot>& shots;
  bool operator()(std::size_t shot, int frame) const { return shots[shot].frame < frame; }
  bool operator()(int frame, std::size_t shot) const { return frame < shots[shot].frame; }
};
}  // namespace

Session::Session(const Scene& scene, vexWeaponClass& weapon) : scene_(scene), weapon_(weapon) {
  host::SetDrawList(false);  // until an observer reads it
  // Shots by frame, scene order kept within a frame: a frame looks up only its own shots.
  shot_order_.resize(scene_.shots.size());
  for (std::size_t i = 0; i < shot_order_.size(); ++i) shot_order_[i] = i;
  std::stable_sort(shot_order_.begin(), shot_order_.end(), [this](std::size_t a, std::size_t b) {
    return scene_.shots[a].frame < scene_.shots[b].frame;
  });
}

Session::~Session() {
  host::SetEventListener(nullptr);
  host::SetDrawEvents(false);
  host::SetDrawList(true);
}

void Session::AddObserver(RunObserver& observer) {
  observers_.push_back(&observer);
  // The engine makes an event per draw call only for an observer that reads them.
  if (observer.WantsDrawEvents()) host::SetDrawEvents(true);
  if (observer.ReadsDrawList()) host::SetDrawList(true);
  if (observer.WantsReflections()) ledger_.WatchReflections(true);
}

RunStats Session::Stats() const {
  RunStats stats = stats_.Stats();
  stats.most_bounces = ledger_.Table().most_bounces;
  return stats;
}

void Session::Build() {
  host::SetEventListener([this](const host::WorldEvent& event) { OnEvent(event); });
  const Muted muted = Mute();  // the scene's own entities are no events of the run
  entities_.Build(scene_);
  // A reflective target's reflections are a figure of the run: each reflection is then told, with
  // what it was off.
  if (entities_.AnyReflective()) ledger_.WatchReflections(true);
}

void Session::OnEvent(const host::WorldEvent& event) {
  if (muted_) return;
  const RunEvent run_event{frame_, firing_shot_, in_frame_, event};
  ledger_.Event(run_event);  // first: the observers may ask it of the beams
  for (RunObserver* observer : observers_) observer->Event(run_event);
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
    zorEntityRef* beam = weapon_.Fire(muzzle.data(), owner, shot.damage_scale);
    firing_shot_ = -1;
    ledger_.ShotFired(frame, static_cast<int>(*it), beam);
    for (RunObserver* observer : observers_) observer->ShotFired(static_cast<int>(*it), beam);
  }
}

bool Session::Run(int first, int last, const std::function<bool(int)>& before_frame) {
  stats_.Start(first);
  ledger_.Start(first);
  for (int frame = first; frame < last; ++frame) {
    frame_ = frame;
    for (RunObserver* observer : observers_) observer->FrameStarts(frame);
    if (before_frame && !before_frame(frame)) return false;
    host::SetTimer(0, scene_.ticks_per_frame, scene_.time_per_frame);
    for (const Shooter& shooter : scene_.shooters) {
      host::SetTimer(shooter.timer_channel, scene_.ticks_per_frame, scene_.time_per_frame);
    }
    FireShots(frame);
    in_frame_ = true;
    host::RunFrame();
    host::ClearExplosions();  // the observers have them; the list would only grow
    in_frame_ = false;
    for (const BeamReflection& reflection : ledger_.FrameEnds(frame)) {
      if (reflection.surface.entity != nullptr)
        entities_.CountReflection(host::EntityId(reflection.surface.entity));
      for (RunObserver* observer : observers_) observer->Reflected(reflection);
    }
    for (RunObserver* observer : observers_) observer->FrameEnds(frame);
  }
  frame_ = last;
  for (RunObserver* observer : observers_) observer->FrameStarts(last);
  return !before_frame || before_frame(last);
}

}  // namespace sandbox
