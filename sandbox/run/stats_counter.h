#pragma once
// The run's figures, counted from the frame loop: shots, beams made by splitting, reflections
// (deflections used up between frames), explosions, damage messages and the peaks.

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

  void Start(int first_frame) { stats_.first_frame = first_frame; }
  // Counts a beam that the engine re-created (a loaded game) as live.
  void Adopt(zorEntityRef* beam);

  void ShotFired(int shot, zorEntityRef* beam) override;
  void Event(const RunEvent& event) override;
  void FrameEnds(int frame) override;

  const RunStats& Stats() const { return stats_; }

 private:
  void CountLive();

  const SceneEntities& entities_;
  RunStats stats_;
  struct BeamDeflections {
    std::uint32_t id;
    std::int32_t left;
  };
  std::vector<BeamDeflections> deflections_;  // last seen, by increasing beam id
  std::vector<BeamDeflections> seen_;         // this frame's, the buffer reused
};

}  // namespace sandbox
