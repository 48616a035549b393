/*
 * Totals the JSON size of a recording's kept frames and thins them to a wider stride.
 */
#include "records/report_recording.h"

#include <algorithm>

namespace sandbox {

std::size_t ReportRecording::Bytes() const {
  std::size_t bytes = 0;
  for (const RecordedFrame& f : frames) bytes += f.json.size();
  return bytes;
}

void ReportRecording::Thin(int new_stride) {
  if (new_stride <= stride || frames.empty()) return;
  stride = new_stride;
  // The last frame stays even off the stride: frames 0 to 10 at stride 4 keep 0, 4, 8 and 10.
  const int last = frames.back().frame;
  std::erase_if(frames, [this, last](const RecordedFrame& f) {
    return f.frame != last && (f.frame - first_frame) % stride != 0;
  });
}

}  // namespace sandbox
