#pragma once
// The report's recorder as an observer of a run's frames: each exploding beam's shot and bounces
// are read from the run's ledger.

#include <memory>

#include "report/report_recorder.h"
#include "run/run_outputs.h"

namespace sandbox {

class PageRecording : public PageRecorder {
 public:
  // entities and ledger must outlive the recording.
  PageRecording(const SceneEntities& entities, const ShotLedger& ledger, int last_frame, float time_per_frame)
      : recorder_(entities, last_frame, time_per_frame), ledger_(ledger) {}
  void Event(const RunEvent& event) override;
  void Reflected(const BeamReflection& reflection) override;
  void FrameEnds(int frame) override;
  bool WantsReflections() const override { return true; }
  ReportRecording Finish() override { return recorder_.Finish(); }

 private:
  ReportRecorder recorder_;
  const ShotLedger& ledger_;
};

std::unique_ptr<PageRecorder> RecordPage(const SceneEntities& entities, const ShotLedger& ledger,
                                         int last_frame, float time_per_frame);

}  // namespace sandbox
