#pragma once
// Every beam's shot and bounce count, and every shot's facts, followed from the frame loop. A
// reflection shows as a beam's deflections falling between two frame ends: a frame costs a look
// at each live beam's count, and, with the details asked for, one trace for each beam that
// reflected (from where it was, as its own update traced) to find where and off what.

#include <cstdint>
#include <vector>

#include "formats/scene.h"
#include "run/run_observer.h"
#include "run/shot_facts.h"

namespace sandbox {

class SceneEntities;

class ShotLedger {
 public:
  // entities must outlive the ledger; they are built after it is made.
  ShotLedger(const Scene& scene, const SceneEntities& entities);

  // With details, each reflection carries its point and surface (one trace more per reflection).
  void TraceReflections(bool on) { details_ = on; }
  void Start(int first_frame);
  // A beam the engine re-created (a loaded game): its shot is not known, its bounces are.
  void Adopt(zorEntityRef* beam);
  void ShotFired(int frame, int shot, zorEntityRef* beam);
  void Event(const RunEvent& event);
  // The reflections of the frame, by beam id; the frame's new beams are followed from here.
  const std::vector<BeamReflection>& FrameEnds(int frame);

  // Beams by id (a beam's number is its id): shot number from 1, 0 for none known; bounces now.
  int ShotOf(std::uint32_t beam) const;
  std::uint32_t BouncesOf(std::uint32_t beam) const;
  const ShotTable& Table() const { return table_; }

 private:
  struct Beam {
    std::int32_t shot = -1;  // index into the table's shots; -1 for none known
    std::uint32_t bounces = 0;
    std::int32_t live = -1;  // its place in live_; -1 once gone
  };
  struct LiveBeam {
    std::uint32_t id;
    zorEntityRef* entity;
    const void* data;
    std::int32_t last_left;  // its deflections at the last look
    bool fresh;              // made in this frame: no update yet, its count is first read at the frame's end
    D3DXVECTOR3 position;    // where its next update starts, with details on
    D3DXVECTOR3 velocity;
  };

  Beam* Find(std::uint32_t id);
  const Beam* Find(std::uint32_t id) const;
  Beam& Add(std::uint32_t id);
  void Follow(std::uint32_t id, zorEntityRef* entity, const void* data, bool fresh);
  // Bounces of a live beam by its count now, reflections not yet looked at included.
  std::uint32_t BouncesNow(const Beam& beam) const;
  void Look(LiveBeam& live, int frame);
  void Snapshot(LiveBeam& live) const;
  void Bounced(const Beam& beam);
  void Gone(std::uint32_t id, int frame);
  void Damage(const RunEvent& event);

  const Scene& scene_;
  const SceneEntities& entities_;
  bool details_ = false;
  bool started_ = false;
  ShotTable table_;
  std::vector<std::int32_t> shot_rows_;  // per scene shot: its row in the table, -1 until fired
  std::vector<int> shot_numbers_;        // per scene shot: its number in firing order
  // Beams made in the run by id from first_id_ (ids only grow); re-created ones by id apart.
  std::uint32_t first_id_ = 0;
  std::vector<Beam> made_;
  std::vector<std::pair<std::uint32_t, Beam>> adopted_;
  std::vector<LiveBeam> live_;
  std::vector<BeamReflection> pending_;  // of the frame being run
  std::vector<BeamReflection> done_;     // of the frame just ended
};

}  // namespace sandbox
