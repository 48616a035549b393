#pragma once
// The run's outputs that keep their own interfaces, each handed the frame loop as an observer:
// the event log, the trail's sampling and the targets' fates.

#include "run/run_observer.h"
#include "run/target_fate.h"

namespace sandbox {

class EventLog;
class FlyEffectTrail;
class SceneEntities;

class EventLogObserver : public RunObserver {
 public:
  // with_draws: the log was opened to hold the draw calls too.
  EventLogObserver(EventLog& log, bool with_draws) : log_(log), with_draws_(with_draws) {}
  void Event(const RunEvent& event) override;
  void Reflected(const BeamReflection& reflection) override;
  bool WantsDrawEvents() const override { return with_draws_; }
  bool ReadsDrawList() const override { return false; }
  bool WantsReflections() const override { return true; }

 private:
  EventLog& log_;
  bool with_draws_;
};

// The trail's paths take one point per frame.
class TrailObserver : public RunObserver {
 public:
  explicit TrailObserver(FlyEffectTrail& trail) : trail_(trail) {}
  void FrameEnds(int frame) override;
  bool ReadsDrawList() const override { return false; }

 private:
  FlyEffectTrail& trail_;
};

class FatesObserver : public RunObserver {
 public:
  // entities must outlive the observer.
  explicit FatesObserver(const SceneEntities& entities) : entities_(entities) {}
  void FrameStarts(int frame) override;
  bool ReadsDrawList() const override { return false; }
  const TargetFates& Fates() const { return fates_; }

 private:
  const SceneEntities& entities_;
  TargetFates fates_;
};

}  // namespace sandbox
