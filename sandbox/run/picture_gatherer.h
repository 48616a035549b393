#pragma once
// Gathers what the picture draws as the frames run: every beam's path and the shot it descends
// from, the explosions, and the draw list of one frame.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "run/run_observer.h"
#include "run/run_picture.h"

namespace sandbox {

class SceneEntities;

class PictureGatherer : public RunObserver {
 public:
  // frame: whose draw list is kept; -1: the last frame that drew anything. entities tell the
  // scene's own entities from beams and must outlive the gatherer.
  PictureGatherer(const SceneEntities& entities, int frame) : entities_(entities), frame_(frame) {}

  void Event(const RunEvent& event) override;
  void FrameEnds(int frame) override;

  const RunPicture& Picture() const { return picture_; }

 private:
  void AddPathPoints();

  const SceneEntities& entities_;
  int frame_;
  RunPicture picture_;
  std::size_t path_points_ = 0;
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
