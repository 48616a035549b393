#pragma once
// The event log: one JSON object per line for every engine event and every reflection of a
// beam, each with its frame. The file replaces the old log only when committed: a run that fails
// leaves the old one as it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../../host/host_api.h"
#include "formats/output_file.h"
#include "formats/scene.h"
#include "records/shot_facts.h"
#include "records/target_state.h"

namespace sandbox {

class EventLog {
 public:
  EventLog() = default;
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // False when the file cannot be created.
  bool Open(const std::string& path, bool with_draws);
  bool IsOpen() const { return file_.IsOpen(); }
  // The log in the old one's place; false (the old log as it was) when a write failed since Open.
  bool Commit();
  // The log thrown away, the old one as it was.
  void Discard() { file_.Discard(); }

  // The first line: which entity is which target and shooter (their entities in scene order), and
  // the scene's shots.
  void WriteNames(int frame, const Scene& scene, const std::vector<TargetState>& targets,
                  const std::vector<std::uint32_t>& shooter_ids);
  // The shot being fired (its index in the scene), or -1: a beam made meanwhile is its beam.
  void SetFiringShot(int shot) { firing_shot_ = shot; }
  void Write(int frame, const host::WorldEvent& event);
  // time: the frame's on the run's clock.
  void WriteReflection(const BeamReflection& reflection, double time);
  // A scene's target or shooter (what, and its index in the scene) that the world made no
  // entity for.
  void WriteNotCreated(int frame, const char* what, std::size_t index, const std::string& name);

 private:
  OutputFile file_;
  bool with_draws_ = false;
  int firing_shot_ = -1;

  void WriteLine(const std::string& line);
};

}  // namespace sandbox
