#pragma once
// The progress line of a long run on the terminal: the frame, the live beams and the explosions
// so far, a hundred times a run at most, and its end.

#include <cstdio>

#include "run/run_observer.h"

namespace sandbox {

class Session;

class ProgressLine : public RunObserver {
 public:
  // Frames first to last (exclusive) of session, written to out; nothing for a short run.
  ProgressLine(const Session& session, int first, int last, std::FILE* out);
  void FrameEnds(int frame) override;
  void FrameStarts(int frame) override;  // the end frame closes the line
  bool ReadsDrawList() const override { return false; }

  static constexpr int kMinFrames = 200;  // runs shorter than this show none

 private:
  const Session& session_;
  int first_;
  int last_;
  int step_;
  bool show_;
  std::FILE* out_;
};

}  // namespace sandbox
