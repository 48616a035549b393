#pragma once
// Gathers what the picture draws as the frames run: every beam's path and the shot it descends
// from, the explosions, and the draw list of one frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "run/run_observer.h"
#include "records/run_picture.h"

namespace sandbox {

class SceneEntities;

class PictureGatherer : public RunObserver {
 public:
  // frame: whose draw list is kept; -1: the frame of most interest, the first in which a target
  // was destroyed, else the first with the most live beams among those that drew anything.
  // entities tell the scene's own entities from beams and must outlive the gatherer.
  PictureGatherer(const SceneEntities& entities, int frame);

  void Event(const RunEvent& event) override;
  void FrameStarts(int frame) override;
  void FrameEnds(int frame) override;

  const RunPicture& Picture() const { return picture_; }

 private:
  void AddPathPoints();
  std::size_t LiveBeams() const;
  bool TargetDestroyed();  // a target's health fell to 0 or below since the last frame's end
  void Keep(int frame);

  const SceneEntities& entities_;
  int frame_;
  RunPicture picture_;
  std::size_t path_points_ = 0;
  bool started_ = false;
  std::vector<bool> alive_;    // each target, at the last frame's end
  bool kept_kill_ = false;     // the kept frame is a target's destruction
  std::size_t most_live_ = 0;  // live beams in the kept frame
  struct Growing {
    std::uint32_t id;
    std::vector<D3DXVECTOR3>* path;
  };
  // The paths of the beams alive at the last frame end, by increasing id; the world lists its
  // entities in id order too, so a frame pairs them up in one walk.
  std::vector<Growing> growing_;
  std::vector<Growing> next_;  // this frame's, the buffer reused
};

}  // namespace sandbox
