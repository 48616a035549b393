#pragma once
// What the frame loop hands to each of a run's outputs: the start and end of every frame, each
// shot fired, every engine event with its frame and every reflection of a beam. An output is one
// more observer.

#include "../../host/host_api.h"
#include "records/shot_facts.h"

namespace sandbox {

struct RunEvent {
  int frame;
  int firing_shot;  // the scene shot being fired (its index), or -1: a beam made meanwhile is its beam
  bool in_frame;    // while the engine's frame runs, not the shots before it
  const host::WorldEvent& world;
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Before the frame's shots; once more with the end frame when the run was not stopped.
  virtual void FrameStarts(int /*frame*/) {}
  // beam: what Fire made of the shot, null for nothing.
  virtual void ShotFired(int /*shot*/, zorEntityRef* /*beam*/) {}
  virtual void Event(const RunEvent& /*event*/) {}
  // The frame's reflections, by beam id, after its events and before its end; none are looked
  // for unless an observer wants them.
  virtual void Reflected(const BeamReflection& /*reflection*/) {}
  virtual void FrameEnds(int /*frame*/) {}
  // Draw events are made only when an observer asks for them: a frame has several a beam.
  virtual bool WantsDrawEvents() const { return false; }
  // Whether it reads the engine's draw list (host::FrameDrawList): the engine keeps one, several
  // records a beam, only while an observer of the session does.
  virtual bool ReadsDrawList() const { return true; }
  // Reflections are looked for (a look at every live beam each frame, and a trace for each one
  // found) only when an observer asks for them.
  virtual bool WantsReflections() const { return false; }
};

}  // namespace sandbox
