// One run in phases: inputs checked, plug-in loaded, module commands or the scene's frames, then
// the tally. The loaded plug-in is torn down before the tally counts what was left behind.

#include "run/run.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "../../_INCLUDE/weapon_class.h"
#include "../../host/host_api.h"
#include "../../host/platform.h"
#include "formats/describe.h"
#include "formats/event_log.h"
#include "formats/file_bytes.h"
#include "records/game_clock.h"
#include "run/console.h"
#include "run/goals.h"
#include "run/inputs.h"
#include "run/loaded_weapon.h"
#include "run/module_commands.h"
#include "run/output_check.h"
#include "run/output_observers.h"
#include "run/picture_gatherer.h"
#include "run/progress_line.h"
#include "run/run_outputs.h"
#include "run/save_load.h"
#include "run/target_fate.h"
#include "run/teller.h"
#include "run/test_faults.h"

namespace sandbox {
namespace {

// What every phase reads, and the result it fills.
struct RunContext {
  const RunRequest& request;
  const RunOutputs& outputs;
  const Inputs& in;
  Teller& teller;
  Console& console;
  RunResult& result;
  const std::vector<Goal>& goals;  // judged for the page when the tally is done
};

// The outputs are written at or after the run's end: a path that cannot be written, or that
// names one of the run's inputs, is refused before anything runs.
OutcomeKind CheckRunOutputs(const RunRequest& request, const Inputs& in, Teller& teller) {
  if (request.print_params || !request.save_module_path.empty() || request.describe) return OutcomeKind::Done;
  std::string error;
  const OutcomeKind checked = CheckOutputs({{request.png_path, "the picture"},
                                            {request.events_path, "the event log"},
                                            {request.html_path, "the report page"},
                                            {request.save_game_path, "the saved game"},
                                            {request.junit_path, "the JUnit report"}},
                                           {{request.scene_path, "the scene"},
                                            {in.module_path, "the module file"},
                                            {request.load_game_path, "the loaded game"}},
                                           error);
  if (checked != OutcomeKind::Done) teller.Message(error);
  return checked;
}

// The game to go on from, put into the built scene: BadInput when it does not fit the scene,
// Failed when the world could not make what it needs.
OutcomeKind LoadGame(const RunContext& run, const BeamKind& kind, Session& session, FlyEffectTrail& trail) {
  const Scene& scene = run.in.scene;
  std::string error;
  run.result.tally.info.loaded_game = run.request.load_game_path;
  bool engine_failed = false;
  if (!session.Entities().Complete()) {
    error = "the world could not make every entity of the scene";
    engine_failed = true;
  } else if (RestoreSavedGame(run.in.game, kind, scene.frames, scene.entity_cap, session, &trail, error,
                              &engine_failed)) {
    return OutcomeKind::Done;
  }
  // The engine failing to re-create the game is no fault of the file.
  run.teller.Message(run.request.load_game_path + (engine_failed ? ": cannot be loaded: " : ": refused: ") +
                     error);
  return engine_failed ? OutcomeKind::Failed : OutcomeKind::BadInput;
}

// Runs before every frame: saves the game at --at; false stops the run.
std::function<bool(int)> SaveAt(const RunContext& run, Session& session, FlyEffectTrail& trail) {
  return [&run, &session, &trail](int frame) {
    const RunRequest& request = run.request;
    if (request.save_game_path.empty() || frame != request.save_at) return true;
    const std::string bytes =
        EncodeSavedGame(CaptureSavedGame(session, &trail, frame, run.in.scene_fingerprint));
    std::string error;
    if (!WriteFileBytes(request.save_game_path, bytes, error)) {
      run.teller.Message(error);
      return false;
    }
    run.result.tally.info.saved_game = request.save_game_path;
    run.result.tally.info.saved_at = frame;
    return true;
  };
}

// What the picture writes beside what it draws.
PictureLabels LabelsOf(const Inputs& in, const Session& session) {
  PictureLabels labels;
  labels.scene = in.scene_label;
  labels.module = in.module_label;
  labels.seed = in.scene.seed;
  labels.frames_run = session.Stats().frames_run;
  labels.time_per_frame = in.scene.time_per_frame;
  labels.targets = session.Entities().Targets();
  host::ForEachEntity([&labels, &session](zorEntityRef* entity) {
    if (!session.Entities().IsSceneEntity(entity->id)) labels.live_heads.push_back(entity->position);
  });
  for (const ShotFacts& shot : session.Ledger().Table().shots) {
    for (const ShotKill& kill : shot.kills) labels.kills.push_back({kill.target, kill.frame, shot.number});
  }
  std::stable_sort(labels.kills.begin(), labels.kills.end(),
                   [](const PictureKill& a, const PictureKill& b) { return a.frame < b.frame; });
  return labels;
}

OutcomeKind WritePng(const RunContext& run, const Session& session, const RunPicture& picture) {
  std::string error = "this program writes no picture";
  if (!run.outputs.write_picture || !run.outputs.write_picture(run.request.png_path, run.in.scene, picture,
                                                               LabelsOf(run.in, session), error)) {
    run.teller.Message(error);
    return OutcomeKind::Failed;
  }
  run.result.tally.info.picture = run.request.png_path;
  run.result.tally.info.picture_frame = picture.frame;
  return OutcomeKind::Done;
}

// Names in the event log each target and shooter of the scene the world made no entity for.
void WriteNotCreated(EventLog& log, int frame, const Scene& scene, const SceneEntities& entities) {
  const std::vector<TargetState>& targets = entities.Targets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (targets[i].id == 0) log.WriteNotCreated(frame, "target", i, targets[i].name);
  }
  const std::vector<std::uint32_t>& shooters = entities.ShooterIds();
  for (std::size_t i = 0; i < shooters.size(); ++i) {
    if (shooters[i] == 0) log.WriteNotCreated(frame, "shooter", i, scene.shooters[i].name);
  }
}

// The outputs of the scene's frames, each an observer of the session when the request asks for
// it. The trail and the targets' fates watch every run from the start; the event log and the
// page's recorder from the first frame run, after a loaded game is in.
class FrameOutputs {
 public:
  FrameOutputs(const RunContext& run, Session& session, FlyEffectTrail& trail)
      : run_(run), session_(session), trail_(trail), fates_(session.Entities()) {
    session.AddObserver(trail_);
    session.AddObserver(fates_);
    if (!run.request.png_path.empty() || run.request.gather_picture) {
      session.AddObserver(picture_.emplace(session.Entities(), run.request.png_frame));
    }
  }

  // The log's first lines and the page's parameters, then both watch the frames from first on.
  void StartRecording(EventLog& log, int first, const LoadedWeapon& weapon) {
    const RunRequest& request = run_.request;
    const Scene& scene = run_.in.scene;
    if (log.IsOpen()) {
      log.SetClock(
          [time_per_frame = scene.time_per_frame](int frame) { return FrameSeconds(frame, time_per_frame); });
      log.WriteNames(first, scene, session_.Entities().Targets(), session_.Entities().ShooterIds());
      session_.AddObserver(log_.emplace(log, request.events_draw));
      WriteNotCreated(log, first, scene, session_.Entities());
    }
    if (request.html_path.empty() && !request.gather_page) return;
    const RunOutputs& outputs = run_.outputs;
    if (outputs.record_page) {
      recorder_ =
          outputs.record_page(session_.Entities(), session_.Ledger(), scene.frames - 1, scene.time_per_frame);
      session_.AddObserver(*recorder_);
    }
    ReportRun& page = run_.result.page;
    if (outputs.page_params)
      page.params = outputs.page_params(weapon.Class(), request.settings, weapon.FileValues());
    page.warnings = run_.in.warnings;
    page.warnings.insert(page.warnings.end(), weapon.Warnings().begin(), weapon.Warnings().end());
  }

  // The page's record, the picture and the tally, whether or not the frames all ran.
  OutcomeKind Finish(OutcomeKind status) {
    const RunRequest& request = run_.request;
    RunResult& result = run_.result;
    if (recorder_) result.page.recording = recorder_->Finish();
    if (status == OutcomeKind::Done && !request.png_path.empty())
      status = WritePng(run_, session_, picture_->Picture());
    RunTally& tally = result.tally;
    tally.stats = session_.Stats();
    tally.targets = session_.Entities().Targets();
    tally.shots = session_.Ledger().Table();
    const int last_frame = tally.stats.first_frame + tally.stats.frames_run - 1;
    for (std::size_t i = 0; i < tally.targets.size() && i < tally.shots.targets.size(); ++i) {
      tally.targets[i].damage_per_second =
          DamagePerSecond(tally.shots.targets[i], last_frame, run_.in.scene.time_per_frame);
    }
    if (recorder_) result.page.shots = tally.shots;
    const std::vector<std::uint32_t>& shooters = session_.Entities().ShooterIds();
    for (std::size_t i = 0; i < shooters.size(); ++i) {
      if (shooters[i] == 0) tally.info.missing_shooters.push_back(run_.in.scene.shooters[i].name);
    }
    tally.info.destroyed_in = fates_.Fates().DestroyedIn();
    // A target destroyed before the run began has no rate of damage to speak of.
    for (std::size_t i = 0; i < tally.targets.size() && i < tally.info.destroyed_in.size(); ++i) {
      if (tally.info.destroyed_in[i] == kDestroyedBeforeRun) tally.targets[i].damage_per_second = 0;
    }
    if (request.gather_picture) {
      result.picture = picture_->Picture();
      result.labels = LabelsOf(run_.in, session_);
    }
    return status;
  }

 private:
  const RunContext& run_;
  Session& session_;
  TrailObserver trail_;
  FatesObserver fates_;
  std::optional<PictureGatherer> picture_;
  std::optional<EventLogObserver> log_;
  std::unique_ptr<PageRecorder> recorder_;
};

// The event log, open before anything is built; a closed log when none is asked for.
OutcomeKind OpenEventLog(const RunContext& run, EventLog& log) {
  const RunRequest& request = run.request;
  if (request.events_path.empty() || log.Open(request.events_path, request.events_draw))
    return OutcomeKind::Done;
  run.teller.Message(request.events_path + ": cannot create the event log");
  return OutcomeKind::Failed;
}

// What the engine needs to re-create the loaded game's beams, learnt before the scene is built.
OutcomeKind ProbeForLoad(const RunContext& run, LoadedWeapon& weapon, BeamKind& kind) {
  std::string error;
  if (run.request.load_game_path.empty() || ProbeBeamKind(weapon.Weapon(), kind, error))
    return OutcomeKind::Done;
  // The plug-in or the engine failed here, not the file.
  run.teller.Message(run.request.load_game_path + ": cannot be loaded: " + error);
  return OutcomeKind::Failed;
}

// The scene's frames, from the saved game's frame when one is loaded, handed to the outputs.
OutcomeKind RunScene(const RunContext& run, LoadedWeapon& weapon) {
  const RunRequest& request = run.request;
  const Scene& scene = run.in.scene;
  const bool loading = !request.load_game_path.empty();
  host::SetVarInt("g_FlyEffects", scene.fly_effects ? 1 : 0);
  BeamKind kind;
  EventLog log;
  if (const OutcomeKind ready = ProbeForLoad(run, weapon, kind); ready != OutcomeKind::Done) return ready;
  if (const OutcomeKind opened = OpenEventLog(run, log); opened != OutcomeKind::Done) return opened;

  Session session(scene, weapon.Weapon());
  FrameOutputs outputs(run, session, weapon.Trail());
  session.Build();
  host::SeedRandom(scene.seed);
  OutcomeKind status = loading ? LoadGame(run, kind, session, weapon.Trail()) : OutcomeKind::Done;
  if (status == OutcomeKind::Done) {
    const int first = loading ? static_cast<int>(run.in.game.frame) : 0;
    outputs.StartRecording(log, first, weapon);
    std::optional<ProgressLine> progress;
    if (request.progress) session.AddObserver(progress.emplace(session, first, scene.frames, stderr));
    if (!session.Run(first, scene.frames, SaveAt(run, session, weapon.Trail()))) status = OutcomeKind::Failed;
  }
  status = outputs.Finish(status);
  // The old log stays unless this run's log is complete.
  if (status == OutcomeKind::Done && !log.Commit()) {
    run.teller.Message(request.events_path + ": writing the event log failed");
    status = OutcomeKind::Failed;
  }
  if (status == OutcomeKind::Done && !request.events_path.empty())
    run.result.tally.info.events = request.events_path;
  return status;
}

// The --html page, with the summary as printed; and the run's part of it for the caller that
// gathers it.
OutcomeKind WritePage(const RunContext& run, const std::string& summary) {
  ReportRun& page = run.result.page;
  page.label = run.in.module_label;
  page.summary = summary;
  if (run.request.html_path.empty()) return OutcomeKind::Done;
  std::vector<ReportRun> runs;
  runs.push_back(std::move(page));
  std::string error = "this program writes no report page";
  const bool written =
      run.outputs.write_page && run.outputs.write_page(run.request.html_path, run.in.scene, runs, error);
  page = std::move(runs.front());
  if (written) return OutcomeKind::Done;
  run.teller.Message(error);
  return OutcomeKind::Failed;
}

// The summary, after the teardown: a run that leaves tracked blocks behind fails.
OutcomeKind WriteTally(const RunContext& run) {
  SummaryInfo& info = run.result.tally.info;
  info.scene = run.in.scene_label;
  info.module = run.in.module_label;
  info.entity_cap = run.in.scene.entity_cap;
  info.time_per_frame = run.in.scene.time_per_frame;
  info.seed = run.in.scene.seed;
  info.report = run.request.html_path;
  info.live_blocks = host::LiveBlockCount();
  run.teller.CloseLine();  // the summary starts a line of its own after the console's last
  std::ostringstream summary;
  WriteSummary(summary, info, run.result.tally.stats, run.result.tally.targets, run.result.tally.shots);
  const bool page = !run.request.html_path.empty() || run.request.gather_page;
  if (page) run.result.page.goals = JudgeGoals(run.goals, run.result.tally);
  if (page && WritePage(run, summary.str()) != OutcomeKind::Done) return OutcomeKind::Failed;
  run.result.summary = summary.str();
  return info.live_blocks == 0 ? OutcomeKind::Done : OutcomeKind::Failed;
}

// The plug-in loaded and configured, then a command or the scene; the tally after the teardown.
OutcomeKind RunLoaded(const RunContext& run) {
  const RunRequest& request = run.request;
  {
    LoadedWeapon weapon;
    const OutcomeKind opened = weapon.Open(request.plugin_path, run.in.module_path, run.teller);
    if (opened != OutcomeKind::Done) return opened;
    if (request.describe) {  // before the module file: the values are the class's defaults
      std::ostringstream listing;
      std::string error;
      const bool described = DescribeParams(weapon.Class(), *request.describe, listing, error);
      run.result.listing = listing.str();
      if (described) return OutcomeKind::Done;
      run.teller.Message(error);
      return OutcomeKind::BadInput;
    }
    const OutcomeKind configured = weapon.Configure(run.in.module_label, request.settings, run.teller);
    if (configured != OutcomeKind::Done) return configured;
    SummaryInfo& info = run.result.tally.info;
    info.warnings = run.in.warnings.size() + weapon.Warnings().size();
    if (request.print_params || !request.save_module_path.empty())
      return RunModuleCommands(request, weapon.Class(), run.console, run.teller, run.result);
    const OutcomeKind ran = RunScene(run, weapon);
    info.trail_paths = weapon.Trail().Paths().size();
    info.trail_points = weapon.Trail().PointCount();
    if (ran != OutcomeKind::Done) return ran;
  }  // the weapon is torn down here, before the tally counts the blocks left
  return WriteTally(run);
}

// The goals of the scene and the request, refused before anything runs when one cannot be read.
bool ReadSceneGoals(const RunRequest& request, const Inputs& in, std::vector<Goal>& goals, Teller& teller) {
  std::vector<std::string> targets;
  for (const Target& target : in.scene.targets) {
    if (!target.name.empty()) targets.push_back(target.name);
  }
  std::string error;
  if (ReadGoals(in.scene.expect, in.scene_label, request.expect, &targets, goals, error)) return true;
  teller.Message(error);
  return false;
}

OutcomeKind RunChecked(const RunRequest& request, const RunOutputs& outputs, Teller& teller,
                       RunResult& result) {
  Inputs in;
  if (!ReadInputs(request, in, teller)) return OutcomeKind::BadInput;
  std::vector<Goal> goals;
  if (!ReadSceneGoals(request, in, goals, teller)) return OutcomeKind::BadInput;
  if (const OutcomeKind checked = CheckRunOutputs(request, in, teller); checked != OutcomeKind::Done)
    return checked;
  result.scene = in.scene;
  if (!request.scene_path.empty()) result.inputs.push_back(request.scene_path);
  if (!in.module_path.empty()) result.inputs.push_back(in.module_path);

  host::ResetAll();
  ArmFaults(request);
  OutcomeKind kind;
  {
    Console console(teller, request.engine_lines);
    host::SeedRandom(in.scene.seed);
    kind = RunLoaded({request, outputs, in, teller, console, result, goals});
  }  // the counts follow the console's last line
  if (FaultsArmed(request)) teller.Message(FaultCounts());
  if (kind == OutcomeKind::Done && !result.summary.empty()) result.goals = JudgeGoals(goals, result.tally);
  return kind;
}

}  // namespace

RunResult Run(const RunRequest& request, const RunOutputs& outputs, Diagnostics& diagnostics) {
  Teller teller(diagnostics);
  RunResult result;
  result.outcome.kind = RunChecked(request, outputs, teller, result);
  result.outcome.messages = teller.TakeMessages();
  return result;
}

}  // namespace sandbox
