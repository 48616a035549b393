#include "run/output_observers.h"

#include "formats/event_log.h"
#include "records/game_clock.h"
#include "report/report_recorder.h"
#include "run/fly_effect_trail.h"
#include "run/scene_entities.h"
#include "run/shot_ledger.h"

namespace sandbox {

void EventLogObserver::Event(const RunEvent& event) {
  log_.SetFiringShot(event.firing_shot);
  log_.Write(event.frame, event.world);
}

void EventLogObserver::Reflected(const BeamReflection& reflection) {
  log_.WriteReflection(reflection);
}

void RecorderObserver::Reflected(const BeamReflection& reflection) {
  recorder_.OnReflection(reflection);
}

void RecorderObserver::Event(const RunEvent& event) {
  if (event.world.kind != host::EventKind::Explosion) {
    recorder_.OnEvent(event.world);
    return;
  }
  const std::uint32_t beam = event.world.source_id;
  recorder_.OnEvent(event.world, ledger_.ShotOf(beam), ledger_.BouncesOf(beam));
}

void RecorderObserver::FrameEnds(int frame) {
  recorder_.EndFrame(frame);
}

void TrailObserver::FrameEnds(int) {
  trail_.Sample();
}

void FatesObserver::FrameStarts(int frame) {
  fates_.Observe(entities_.Targets(), frame);
}

}  // namespace sandbox
