#pragma once
// Gathers what the picture draws as the frames run: every beam's path and the shot it descends
// from, the explosions, and the draw list of one frame.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/run_picture.h"
#include "run/run_observer.h"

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
  // The shot recorded for a beam, shot_by_id_ standing in for the map where it reaches.
  const int* ShotOf(std::uint32_t id) const;
  void SetShot(std::uint32_t id, int shot);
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
  // Ids only grow, so the shots of beams from the first one recorded on sit in a flat table by
  // id - shot_base_ (kNoShot: none), besides the picture's map: a beam's birth then looks up its
  // parent without walking the map.
  static constexpr int kNoShot = INT32_MIN;
  bool shot_base_set_ = false;
  std::uint32_t shot_base_ = 0;
  std::vector<int> shot_by_id_;
};

}  // namespace sandbox
