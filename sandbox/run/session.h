#pragma once
// The frame loop: timers set, the shots due fired through the weapon's Fire, one engine frame
// run; each frame's start and end, each shot, every engine event and every reflection handed to
// the observers.

#include <functional>
#include <vector>

#include "../../host/host_api.h"
#include "formats/scene.h"
#include "run/run_observer.h"
#include "run/run_stats.h"
#include "run/scene_entities.h"
#include "run/shot_ledger.h"
#include "run/stats_counter.h"

class vexWeaponClass;

namespace sandbox {

class Session {
 public:
  Session(const Scene& scene, vexWeaponClass& weapon);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Puts the scene into the engine's world and starts listening to the engine's events.
  void Build();
  // Hands the frame loop to observer too, after the figures' own counter; it must outlive the
  // session's frames.
  void AddObserver(RunObserver& observer);

  // While one lives, engine events reach no observer (the engine's own bookkeeping).
  class [[nodiscard]] Muted {
   public:
    explicit Muted(Session& session) : session_(session), was_(session.muted_) { session_.muted_ = true; }
    ~Muted() { session_.muted_ = was_; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

   private:
    Session& session_;
    bool was_;
  };
  Muted Mute() { return Muted(*this); }

  // Runs frames first..last-1. before_frame(n) runs before frame n's shots (and once more with
  // n == last); returning false stops the run.
  bool Run(int first, int last, const std::function<bool(int)>& before_frame);

  // Counts a beam that the engine re-created (a loaded game) as live; deflections: what a beam
  // of its class starts with.
  void AdoptBeam(zorEntityRef* beam, std::int32_t deflections) {
    stats_.Adopt(beam);
    ledger_.Adopt(beam, deflections);
  }

  const Scene& GetScene() const { return scene_; }
  // The scene's own entities: targets and shooters.
  SceneEntities& Entities() { return entities_; }
  const SceneEntities& Entities() const { return entities_; }
  // The figures so far, read between frames.
  RunStats Stats() const;
  // Each beam's shot and bounces, each shot's facts.
  const ShotLedger& Ledger() const { return ledger_; }

 private:
  void OnEvent(const host::WorldEvent& event);
  void FireShots(int frame);

  const Scene& scene_;
  vexWeaponClass& weapon_;
  SceneEntities entities_;
  StatsCounter stats_{entities_};
  ShotLedger ledger_{scene_, entities_};
  std::vector<RunObserver*> observers_{&stats_};
  bool muted_ = false;
  bool in_frame_ = false;
  int firing_shot_ = -1;
  int frame_ = 0;
  std::vector<std::size_t> shot_order_;  // shot indices by frame
};

}  // namespace sandbox
