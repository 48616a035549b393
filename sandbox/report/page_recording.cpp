/*
 * Passes a run's reflections, events and frame ends on to the recorder, adding the exploding
 * beam's shot and bounces from the ledger to explosions.
 */
#include "report/page_recording.h"

#include "run/shot_ledger.h"

namespace sandbox {

void PageRecording::Reflected(const BeamReflection& reflection) {
  recorder_.OnReflection(reflection);
}

void PageRecording::Event(const RunEvent& event) {
  if (event.world.kind != host::EventKind::Explosion) {
    recorder_.OnEvent(event.world);
    return;
  }
  // An explosion's source is the beam that exploded; the ledger is asked as the event arrives, so
  // the figures are those of that moment.
  const std::uint32_t beam = event.world.source_id;
  recorder_.OnEvent(event.world, ledger_.ShotOf(beam), ledger_.BouncesOf(beam));
}

void PageRecording::FrameEnds(int frame) {
  recorder_.EndFrame(frame);
}

std::unique_ptr<PageRecorder> RecordPage(const SceneEntities& entities, const ShotLedger& ledger,
                                         int last_frame, float time_per_frame) {
  return std::make_unique<PageRecording>(entities, ledger, last_frame, time_per_frame);
}

}  // namespace sandbox
