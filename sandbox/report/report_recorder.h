#pragma once
// The report's record of a run, made as the frames run: for each frame its time on the run's
// clock, the live beams' positions, the beams as the plug-in drew them, the beams made (with the
// beam that split), the reflections, the explosions and the targets' health, each frame kept as
// one compact JSON object, and the shot and bounces of each beam that exploded in it.
// Past a byte budget it keeps every Nth frame (N doubling each time), the first and the last.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../../host/host_api.h"
#include "records/report_recording.h"
#include "records/shot_facts.h"

namespace sandbox {

class SceneEntities;

class ReportRecorder {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

  // entities give the targets' health and must outlive the recorder's frames; last_frame is the
  // run's last, always kept; time_per_frame the scene's. Frames that thinning would drop are not
  // recorded at all.
  ReportRecorder(const SceneEntities& entities, int last_frame, float time_per_frame,
                 std::size_t budget = kDefaultBudget);

  void OnEvent(const host::WorldEvent& event);
  // An exploding beam's shot number (0: none known) and bounces, with its explosion's event.
  void OnEvent(const host::WorldEvent& event, int shot, std::uint32_t bounces);
  void OnReflection(const BeamReflection& reflection);
  // Closes frame: what the world holds and drew now, with the events since the last call.
  void EndFrame(int frame);
  // The record so far; the recorder starts again empty.
  ReportRecording Finish();

 private:
  bool Keeps(int frame, int stride) const;

  const SceneEntities& entities_;
  int last_frame_;
  float time_per_frame_;
  std::size_t budget_;
  ReportRecording recording_;
  std::size_t bytes_ = 0;    // of the frames kept
  std::string made_;         // beams made this frame: id, parent
  std::string explosions_;   // explosions this frame
  std::string reflections_;  // reflections this frame
  std::string beams_;        // this frame's exploding beams: id, shot, bounces
};

}  // namespace sandbox
