#pragma once
// The run's outputs that keep their own interfaces, each handed the frame loop as an observer:
// the event log, the report's recorder, the trail's sampling and the targets' fates.

#include "run/run_observer.h"
#include "run/target_fate.h"

namespace sandbox {

class EventLog;
class FlyEffectTrail;
class ReportRecorder;
class SceneEntities;

class EventLogObserver : public RunObserver {
 public:
  explicit EventLogObserver(EventLog& log) : log_(log) {}
  void Event(const RunEvent& event) override;

 private:
  EventLog& log_;
};

class RecorderObserver : public RunObserver {
 public:
  explicit RecorderObserver(ReportRecorder& recorder) : recorder_(recorder) {}
  void Event(const RunEvent& event) override;
  void FrameEnds(int frame) override;

 private:
  ReportRecorder& recorder_;
};

// The trail's paths take one point per frame.
class TrailObserver : public RunObserver {
 public:
  explicit TrailObserver(FlyEffectTrail& trail) : trail_(trail) {}
  void FrameEnds(int frame) override;

 private:
  FlyEffectTrail& trail_;
};

class FatesObserver : public RunObserver {
 public:
  // entities must outlive the observer.
  explicit FatesObserver(const SceneEntities& entities) : entities_(entities) {}
  void FrameStarts(int frame) override;
  const TargetFates& Fates() const { return fates_; }

 private:
  const SceneEntities& entities_;
  TargetFates fates_;
};

}  // namespace sandbox
