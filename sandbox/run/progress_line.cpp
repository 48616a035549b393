/*
 * Redraws one status line in place, by carriage return, as frames end.
 */
#include "run/progress_line.h"

#include <algorithm>

#include "run/session.h"

namespace sandbox {

ProgressLine::ProgressLine(const Session& session, int first, int last, std::FILE* out)
    : session_(session),
      first_(first),
      last_(last),
      step_(std::max(1, (last - first) / 100)),
      show_(last - first >= kMinFrames),
      out_(out) {}

void ProgressLine::FrameEnds(int frame) {
  // For frames 0 up to 1050 the step is 10; frame 1049 is off the step, so the second test prints
  // the closing 1050/1050.
  if (!show_ || ((frame - first_) % step_ != 0 && frame + 1 != last_)) return;
  const RunStats stats = session_.Stats();
  std::fprintf(out_, "\rframe %d/%d  beams %zu  explosions %lld ", frame + 1, last_, stats.live_beams,
               static_cast<long long>(stats.explosions));
  std::fflush(out_);
}

void ProgressLine::FrameStarts(int frame) {
  // last_ is one past the final frame counted, so its start ends the open line.
  if (show_ && frame == last_) std::fprintf(out_, "\n");
}

}  // namespace sandbox
