#pragma once
// The run's one clock: a frame's time is the game time at the end of that frame's update, frame
// + 1 frames of time_per_frame from the start of frame 0. The summary, the event log, the page,
// the figures line and the goals all stamp a frame with it.

namespace sandbox {

// The time as the scene gives it: time_per_frame is read as the decimal it was written as (the
// shortest one its float reads back from, 0.033), so frame 22 is at 0.759 s, the double nearest
// that decimal product, and its shortest text is "0.759".
double FrameSeconds(int frame, float time_per_frame);

}  // namespace sandbox
