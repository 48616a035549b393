#pragma once
// Follows every beam from the frame loop for the run's tallies (run/shot_tally.h): which shot it
// is of and the bounces it has spent, read when it is made, when it is gone and at the end, so a
// frame costs only the beams made or gone in it. Each reflection is told only when it is watched
// for: then every frame end reads each live beam's count, and traces each beam that reflected
// again (from where it was, as its own update traced) to find where and off what.

#include <cstdint>
#include <vector>

#include "formats/scene.h"
#include "records/shot_facts.h"
#include "run/beam_index.h"
#include "run/run_observer.h"
#include "run/shot_tally.h"

namespace sandbox {

class SceneEntities;

class ShotLedger {
 public:
  // The scene gives the shots' firing order; entities must outlive the ledger (they are built
  // after it is made).
  ShotLedger(const Scene& scene, const SceneEntities& entities);

  // Whether FrameEnds tells each reflection, with its point and surface. Turn it on before the
  // frames run.
  void WatchReflections(bool on);
  void Start(int first_frame);
  // A beam the engine re-created (a loaded game): its shot is not known, its bounces are the
  // deflections it has spent of those a beam of its class starts with.
  void Adopt(zorEntityRef* beam, std::int32_t deflections);
  void ShotFired(int frame, int shot, zorEntityRef* beam);
  void Event(const RunEvent& event);
  // The reflections of the frame, by beam id (none unless watched); the frame's new beams are
  // followed from here.
  const std::vector<BeamReflection>& FrameEnds(int frame);

  // A live beam's shot number from 1 (0: none known, or not live) and its bounces now.
  int ShotOf(std::uint32_t beam) const;
  std::uint32_t BouncesOf(std::uint32_t beam) const;
  // The facts so far, the live beams' bounces counted now.
  ShotTable Table() const;

 private:
  // What the ledger keeps of each live beam, kept small: while reflections are watched, every
  // frame end walks these. A beam's facts go into its shot's as they change, so nothing is kept
  // once it is gone. They lie in the order the beams were made, which is the order the engine
  // updates them in, so the beams gone in a frame are met going forward: a gone one stays,
  // marked, until half of them are gone.
  struct LiveBeam {
    const std::int32_t* left;  // its deflections, in its data block
    std::uint32_t id;
    std::int32_t last_left;  // its deflections when last read
    std::int32_t shot;       // its row in the tally; ShotTally::kNoShot for none known
    std::uint32_t bounces;   // when last read
    bool fresh;              // made in this frame: no update yet, its count is first read at the frame's end
    bool gone;
  };
  // With reflections watched, beside each live beam: where its next update starts.
  struct Track {
    zorEntityRef* entity;
    const void* data;  // its data block, where it lives while the beam does
    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity;
  };
  struct GoneBeam {
    std::uint32_t id;
    std::int32_t left;  // its deflections when it went
  };

  // Dropping the gone beams from live_ waits for this many, and for half of live_.
  static constexpr std::size_t kLeastGoneToCompact = 1024;

  LiveBeam* Find(std::uint32_t id);
  const LiveBeam* Find(std::uint32_t id) const;
  // data: the entity's data block, as its creation's event tells it.
  LiveBeam& Follow(std::uint32_t id, zorEntityRef* entity, const void* data, bool fresh);
  // Bounces of a live beam by its count now, a reflection not yet told included.
  static std::uint32_t BouncesNow(const LiveBeam& beam);
  // Tells a reflection for each deflection the beam at slot has spent since its count was read.
  void TellReflections(std::size_t slot, int frame);
  // Keeps where the beam at slot is and how fast it goes: its next update's trace starts there.
  void TrackFrom(std::size_t slot);
  void CountBounces(const LiveBeam& beam) { tally_.CountBounces(beam.shot, beam.bounces); }
  // The beam's last bounces counted and the beam let go of, now.
  void EndBeam(std::uint32_t id, int frame);
  // The beams gone in the frame, unless reflections are watched (each then told as it goes),
  // ended at its end: in the order they went, with their entries fetched ahead.
  void EndBeamsGoneInFrame();
  // Drops what the gone beams leave, once there is enough of it.
  void DropGoneBeams();
  // Starts loading live_'s entry at a place, where there is one.
  void FetchLiveEntry(std::size_t slot) const;
  // Drops the gone beams from live_ and tracks_, and tells the others' ids their new places.
  void Compact();
  void CountDamage(const RunEvent& event, const DamageMessage& hit);

  const SceneEntities& entities_;
  bool details_ = false;  // reflections watched
  ShotTally tally_;
  BeamIndex index_;                      // each live beam's place in live_
  std::vector<LiveBeam> live_;           // the gone ones among them marked
  std::size_t gone_ = 0;                 // of live_
  std::vector<Track> tracks_;            // one per live beam while watched, none without
  std::vector<std::uint32_t> fresh_;     // beams made in this frame
  std::vector<GoneBeam> gone_later_;     // beams gone in this frame, not yet ended
  std::vector<BeamReflection> pending_;  // of the frame being run
  std::vector<BeamReflection> done_;     // of the frame just ended
};

}  // namespace sandbox
