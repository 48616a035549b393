#pragma once
// The run's figures, counted from the frame loop: shots, beams made by splitting, reflections
// (deflections used up between frames), explosions, damage messages and the peaks. Beams are
// followed through the engine's creation and destruction events: a frame costs the counter only
// the beams made or gone in it, never a walk of the world.

#include <cstdint>
#include <vector>

#include "run/run_observer.h"
#include "run/run_stats.h"

namespace sandbox {

class SceneEntities;

class StatsCounter : public RunObserver {
 public:
  // entities tell the scene's own entities from beams; they must outlive the counter.
  explicit StatsCounter(const SceneEntities& entities) : entities_(entities) {}

  void Start(int first_frame);
  // Counts a beam that the engine re-created (a loaded game) as live.
  void Adopt(zorEntityRef* beam);

  void ShotFired(int shot, zorEntityRef* beam) override;
  void Event(const RunEvent& event) override;
  void FrameEnds(int frame) override;
  bool ReadsDrawList() const override { return false; }

  // The figures so far. Read between frames: the live beams' reflections are taken from them now.
  RunStats Stats() const;

 private:
  struct NewBeam {
    std::uint32_t id;
    const std::int32_t* left;  // its deflections, in its data block
    bool seen;                 // a shot's beam is seen as Fire made it, and a loaded one as it was re-created
    bool gone;
  };

  void CountLive();
  void Counted(std::int32_t deflections_left) { first_left_ += static_cast<std::uint32_t>(deflections_left); }
  // A beam seen before its first frame end; one made unheard (a loaded game's) is followed from now.
  void SeenEarly(zorEntityRef* beam);
  void Gone(const host::WorldEvent& world);
  NewBeam* FindNew(std::uint32_t id);

  const SceneEntities& entities_;
  RunStats stats_;  // every figure but the reflections

  // A beam's deflections drop only in its own update, one at a time and never below zero, and an
  // update that destroys a beam does not reflect it. So its reflections are its deflections when
  // first seen between frames minus those it has when destroyed, or now while it lives, and the
  // run's are sums over all beams.
  std::uint64_t first_left_ = 0;  // of every beam seen
  std::uint64_t gone_left_ = 0;   // of every beam seen, then destroyed
  // Ids only grow: every live beam with a smaller id has been seen (64 bits: past the last id).
  std::uint64_t seen_below_ = 0;
  std::vector<NewBeam> new_beams_;  // made since the last frame ended (or the start), by increasing id
};

}  // namespace sandbox
