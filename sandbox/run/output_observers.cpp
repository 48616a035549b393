/*
 * Hands frame-loop callbacks on to the log, the trail and the fates; the first two are held by
 * reference.
 */
#include "run/output_observers.h"

#include "formats/event_log.h"
#include "records/game_clock.h"
#include "run/fly_effect_trail.h"
#include "run/scene_entities.h"

namespace sandbox {

void EventLogObserver::Event(const RunEvent& event) {
  // The shot is set before the write, so the log holds this event's shot when it writes.
  log_.SetFiringShot(event.firing_shot);
  log_.Write(event.frame, event.world);
}

void EventLogObserver::Reflected(const BeamReflection& reflection) {
  log_.WriteReflection(reflection);
}

void TrailObserver::FrameEnds(int) {
  trail_.Sample();
}

void FatesObserver::FrameStarts(int frame) {
  fates_.Observe(entities_.Targets(), frame);
}

}  // namespace sandbox
