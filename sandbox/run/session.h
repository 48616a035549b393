#pragma once
// The frame loop: timers set, the shots due fired through the weapon's Fire, one engine
// frame run, then what happened gathered into the run's figures.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "../../host/host_api.h"
#include "formats/scene.h"
#include "run/scene_entities.h"

class vexWeaponClass;

namespace sandbox {

class EventLog;
class FlyEffectTrail;
class ReportRecorder;

struct RunStats {
  int first_frame = 0;
  int frames_run = 0;
  std::int64_t shots = 0;
  std::int64_t shots_failed = 0;  // Fire made no beam (entity cap reached)
  std::int64_t split_beams = 0;
  std::int64_t reflections = 0;
  std::int64_t explosions = 0;
  std::int64_t damage_messages = 0;
  std::size_t live_beams = 0;
  std::size_t peak_live_beams = 0;
  std::size_t peak_entities = 0;
};

struct ExplosionMark {
  D3DXVECTOR3 point;
  std::int32_t damage;
};

// What the picture needs of a run.
struct RunPicture {
  int frame = -1;  // frame whose draw list is kept; -1 none yet
  std::vector<host::DrawCall> draws;
  std::map<std::uint32_t, std::vector<D3DXVECTOR3>> paths;  // every beam, by entity id
  std::vector<ExplosionMark> explosions;
  std::map<std::uint32_t, int> shot_of;  // beam id to the scene shot it descends from
};

class Session {
 public:
  Session(const Scene& scene, vexWeaponClass& weapon);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Puts the scene into the engine's world and starts listening to the engine's events.
  void Build();
  void SetEventLog(EventLog* log) { log_ = log; }
  // Hands every frame and its events to the report's recorder; null for none.
  void SetRecorder(ReportRecorder* recorder) { recorder_ = recorder; }
  void SetTrail(FlyEffectTrail* trail) { trail_ = trail; }
  // Frame whose draw list the picture shows; -1: the last frame that drew anything.
  void SetPictureFrame(int frame) { picture_frame_ = frame; }
  // Off: nothing is gathered for a picture (no draw list, paths or explosion marks).
  void SetPictureKept(bool on) { keep_picture_ = on; }
  void SetProgress(bool on) { progress_ = on; }
  // While muted, engine events are neither counted nor logged (the engine's own bookkeeping).
  void SetMuted(bool muted) { muted_ = muted; }

  // Runs frames first..last-1. before_frame(n) runs before frame n's shots (and once more with
  // n == last); returning false stops the run.
  bool Run(int first, int last, const std::function<bool(int)>& before_frame);

  // Counts a beam that the engine re-created (a loaded game) as live.
  void AdoptBeam(zorEntityRef* beam);
  // One more than the highest entity id the world has handed out.
  std::uint32_t NextEntityId() const { return host::NextEntityId(); }

  const Scene& GetScene() const { return scene_; }
  // The scene's own entities: targets and shooters.
  SceneEntities& Entities() { return entities_; }
  const SceneEntities& Entities() const { return entities_; }
  const RunStats& Stats() const { return stats_; }
  const RunPicture& Picture() const { return picture_; }

 private:
  void OnEvent(const host::WorldEvent& event);
  void FireShots(int frame);
  void AfterFrame(int frame);

  const Scene& scene_;
  vexWeaponClass& weapon_;
  SceneEntities entities_;
  EventLog* log_ = nullptr;
  ReportRecorder* recorder_ = nullptr;
  FlyEffectTrail* trail_ = nullptr;
  int picture_frame_ = -1;
  bool keep_picture_ = true;
  bool progress_ = false;
  bool muted_ = false;
  bool in_frame_ = false;
  int firing_shot_ = -1;
  int frame_ = 0;
  RunStats stats_;
  RunPicture picture_;
  std::size_t path_points_ = 0;
  struct BeamDeflections {
    std::uint32_t id;
    std::int32_t left;
  };
  std::vector<BeamDeflections> deflections_;  // last seen, by increasing beam id
  std::vector<BeamDeflections> seen_;         // this frame's, the buffer reused
  std::vector<std::size_t> shot_order_;       // shot indices by frame
};

}  // namespace sandbox
