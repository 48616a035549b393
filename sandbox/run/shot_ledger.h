#pragma once
// Every beam's shot and bounce count, and every shot's facts, followed from the frame loop. A
// beam's bounces are the deflections it has spent, read when it is made, when it is gone and at
// the end: a frame costs only the beams made or gone in it. Each reflection is told only when it
// is watched for: then every frame end looks at each live beam's count, and traces each beam
// that reflected again (from where it was, as its own update traced) to find where and off what.

#include <cstdint>
#include <vector>

#include "formats/scene.h"
#include "run/run_observer.h"
#include "records/shot_facts.h"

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
  // frame end walks these. A beam's
  // facts go into its shot's as they change, so nothing is kept once it is gone. They lie in the
  // order the beams were made, which is the order the engine updates them in, so the beams gone
  // in a frame are met going forward: a gone one stays, marked, until half of them are gone.
  struct LiveBeam {
    const std::int32_t* left;  // its deflections, in its data block
    std::uint32_t id;
    std::int32_t last_left;  // its deflections at the last look
    std::int32_t shot;       // its row in the table of shots; -1 for none known
    std::uint32_t bounces;   // at the last look
    bool fresh;              // made in this frame: no update yet, its count is first read at the frame's end
    bool gone;
  };
  // With details on, beside each live beam: where its next update starts.
  struct Track {
    zorEntityRef* entity;
    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity;
  };

  LiveBeam* Find(std::uint32_t id);
  const LiveBeam* Find(std::uint32_t id) const;
  std::int32_t* SlotEntry(std::uint32_t id);
  const std::int32_t* SlotEntry(std::uint32_t id) const;
  // data: the entity's data block, as its creation's event tells it.
  LiveBeam& Follow(std::uint32_t id, zorEntityRef* entity, const void* data, bool fresh);
  // Bounces of a live beam by its count now, a reflection not yet looked at included.
  static std::uint32_t BouncesNow(const LiveBeam& beam);
  void Look(std::size_t slot, int frame);
  void Snapshot(std::size_t slot);
  void Bounced(const LiveBeam& beam);
  static void Bounced(const LiveBeam& beam, std::uint32_t bounces, ShotTable& table);
  void Gone(std::uint32_t id, int frame);
  // The beams gone in the frame, unless reflections are watched (each then looked at as it goes),
  // taken off at its end: in the order they went, with their entries fetched ahead.
  void TakeGone();
  // Drops what the gone beams leave, once there is enough of it.
  void Tidy();
  // Start loading the window's entry of an id, or live_'s entry at a place, where there is one.
  void FetchWindowEntry(std::uint32_t id) const;
  void FetchLiveEntry(std::size_t slot) const;
  // Drops the gone beams from live_ and tracks_, and tells the others' ids their new places.
  void Compact();
  void Damage(const RunEvent& event);

  const SceneEntities& entities_;
  bool details_ = false;  // reflections watched
  bool started_ = false;
  ShotTable table_;
  std::vector<std::int32_t> shot_rows_;  // per scene shot: its row in the table, -1 until fired
  std::vector<int> shot_numbers_;        // per scene shot: its number in firing order
  struct GoneBeam {
    std::uint32_t id;
    std::int32_t left;  // its deflections when it went
  };
  std::vector<LiveBeam> live_;        // the gone ones among them marked
  std::size_t gone_ = 0;              // of live_
  std::vector<Track> tracks_;         // one per live beam while watched, none without
  std::vector<std::uint32_t> fresh_;  // beams made in this frame
  std::vector<GoneBeam> gone_later_;  // beams gone in this frame, not yet taken off
  // Each live beam's place in live_ by id: ids only grow, so the beams made in the run are a
  // window of ids from window_base_ (the dead ones at its front dropped now and then); a loaded
  // game's beams, older, apart.
  std::uint32_t window_base_ = 0;
  std::vector<std::int32_t> window_;  // -1: no live beam
  std::size_t window_dead_ = 0;       // entries at the window's front with no live beam
  std::vector<std::pair<std::uint32_t, std::int32_t>> adopted_;  // by id
  std::vector<BeamReflection> pending_;                          // of the frame being run
  std::vector<BeamReflection> done_;                             // of the frame just ended
};

}  // namespace sandbox
