#pragma once
// The event log: one JSON object per line for every engine event, each with its frame.

#include <cstddef>
#include <cstdio>
#include <string>

#include "../../host/host_api.h"
#include "formats/scene.h"
#include "run/scene_entities.h"

namespace sandbox {

class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // False when the file cannot be created.
  bool Open(const std::string& path, bool with_draws);
  bool IsOpen() const { return file_ != nullptr; }
  // False when a write failed since Open.
  bool Close();

  // The first line: which entity is which target and shooter, and the scene's shots.
  void WriteNames(int frame, const Scene& scene, const SceneEntities& entities);
  // The shot being fired (its index in the scene), or -1: a beam made meanwhile is its beam.
  void SetFiringShot(int shot) { firing_shot_ = shot; }
  void Write(int frame, const host::WorldEvent& event);
  // A scene's target or shooter (what, and its index in the scene) that the world made no
  // entity for.
  void WriteNotCreated(int frame, const char* what, std::size_t index, const std::string& name);

 private:
  std::FILE* file_ = nullptr;
  bool with_draws_ = false;
  bool failed_ = false;
  int firing_shot_ = -1;

  void WriteLine(const std::string& line);
};

}  // namespace sandbox
