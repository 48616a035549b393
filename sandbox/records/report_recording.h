#pragma once
// A run's frames as the report page plays them back: each kept frame one compact JSON object,
// with the shot and bounces of each beam that exploded in it. The recorder makes it; the page,
// the live page and a run's result carry it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sandbox {

// Lengths in the record are integers in thousandths of a world unit.
constexpr int kReportScale = 1000;

struct RecordedFrame {
  int frame = 0;
  std::string json;
  std::string beams;  // beam id, shot number (0: none known), bounces, for each that exploded
};

struct ReportRecording {
  int first_frame = 0;
  int frames_seen = 0;                     // frames run, kept or not
  int stride = 1;                          // kept: every stride-th frame from first_frame, and the last
  std::vector<std::uint32_t> target_ids;   // in scene order
  std::vector<std::uint32_t> shooter_ids;  // in scene order
  std::vector<RecordedFrame> frames;

  std::size_t Bytes() const;
  // Keeps every new_stride-th frame from first_frame and the last; a smaller stride keeps all
  // that are kept now.
  void Thin(int new_stride);
};

}  // namespace sandbox
