#pragma once
// The event log: one JSON object per line for every engine event and every reflection of a
// beam, each with its frame. The file replaces the old log only when committed: a run that fails
// leaves the old one as it was.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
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

  // The format's version, in the first line.
  static constexpr int kVersion = 2;

  // The run's clock: a frame's time, which every line carries. Set before the first line.
  void SetClock(std::function<double(int frame)> seconds) { seconds_ = std::move(seconds); }
  // The first line: the format's version, which entity is which target and shooter (their
  // entities in scene order), and the scene's shots in firing order, each by its number from 1
  // (as the summary and the page number them) and its index in the scene's list.
  void WriteNames(int frame, const Scene& scene, const std::vector<TargetState>& targets,
                  const std::vector<std::uint32_t>& shooter_ids);
  // The shot being fired (its index in the scene), or -1: a beam made meanwhile is its beam.
  void SetFiringShot(int shot) { firing_shot_ = shot; }
  void Write(int frame, const host::WorldEvent& event);
  void WriteReflection(const BeamReflection& reflection);
  // A scene's target or shooter (what, and its index in the scene) that the world made no
  // entity for.
  void WriteNotCreated(int frame, const char* what, std::size_t index, const std::string& name);

 private:
  OutputFile file_;
  bool with_draws_ = false;
  int firing_shot_ = -1;
  std::vector<int> shot_numbers_;  // per scene shot, its number from 1 in firing order
  std::function<double(int frame)> seconds_;

  // The object as one line, its frame's time first, in the shortest text that reads back to it.
  void WriteLine(int frame, const nlohmann::json& object);
};

}  // namespace sandbox
