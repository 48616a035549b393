#pragma once
// The run's one clock: a frame's time is the game time at the end of that frame's update, frame
// + 1 frames of time_per_frame from the start of frame 0. The summary, the event log, the page,
// the figures line and the goals all stamp a frame with it.

namespace sandbox {

inline double FrameSeconds(int frame, float time_per_frame) {
  return static_cast<double>(time_per_frame) * (static_cast<double>(frame) + 1.0);
}

}  // namespace sandbox
