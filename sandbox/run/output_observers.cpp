#include "run/output_observers.h"

#include "formats/event_log.h"
#include "report/report_recorder.h"
#include "run/fly_effect_trail.h"
#include "run/scene_entities.h"

namespace sandbox {

void EventLogObserver::Event(const RunEvent& event) {
  log_.SetFiringShot(event.firing_shot);
  log_.Write(event.frame, event.world);
}

void RecorderObserver::Event(const RunEvent& event) {
  recorder_.OnEvent(event.world);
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
