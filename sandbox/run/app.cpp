// One run in phases: inputs checked, plug-in loaded, module commands or the scene's frames, then
// the report. The loaded plug-in is torn down before the report counts what was left behind.

#include "run/app.h"

#include <functional>
#include <optional>
#include <sstream>

#include "../../_INCLUDE/weapon_class.h"
#include "../../host/host_api.h"
#include "formats/describe.h"
#include "formats/event_log.h"
#include "formats/file_bytes.h"
#include "formats/module_backup.h"
#include "picture/picture.h"
#include "report/report_writer.h"
#include "run/console.h"
#include "run/inputs.h"
#include "run/loaded_weapon.h"
#include "run/output_check.h"
#include "run/run_capture.h"
#include "run/run_figures.h"
#include "run/save_load.h"
#include "run/session.h"
#include "run/summary.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

// What every phase reads.
struct RunContext {
  const Options& options;
  const Inputs& in;
  Console& console;
  std::ostream& out;
};

// What the summary shows, gathered as the run goes.
struct Report {
  SummaryInfo info;
  RunStats stats;
  std::vector<TargetState> targets;
  ReportRun page;  // what --html shows of the run
};

// The outputs are written at or after the run's end: a path that cannot be written is refused
// before anything runs.
bool OutputsWritable(const Options& options, std::ostream& err) {
  if (options.print_params || !options.save_module_path.empty() || options.describe) return true;
  return OutputsCanBeWritten({{options.png_path, "the picture"},
                              {options.events_path, "the event log"},
                              {options.html_path, "the report page"}},
                             err);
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
  for (zorEntityRef* entity : host::Entities()) {
    if (!session.Entities().IsSceneEntity(host::EntityId(entity)))
      labels.live_heads.push_back(entity->position);
  }
  return labels;
}

// --print-params and --save-module: the class's parameters, and no scene.
int RunModuleCommands(const RunContext& run, vexObjClass& cls) {
  const Options& options = run.options;
  if (options.print_params) {
    host::SetConsoleSink([&out = run.out](std::string_view text) { out << text; });
    cls.PrintParams();
    run.out << "\n";
    run.console.ToErr();
  }
  if (options.save_module_path.empty()) return kExitOk;
  // Keeps what the file held, if it exists.
  const std::string backup = BackupModuleFile(cls, options.save_module_path);
  if (cls.Save(options.save_module_path.c_str()) == 0) {
    run.console.Diag() << "laser-sandbox: " << options.save_module_path
                       << ": the module file could not be saved\n";
    return kExitFailure;
  }
  run.out << "module file saved to " << options.save_module_path;
  if (!backup.empty()) run.out << "; the old file is backed up as " << backup;
  run.out << "\n";
  return kExitOk;
}

// The game to go on from, put into the built scene: kExitUsage when it does not fit the scene,
// kExitFailure when the world could not make what it needs.
int LoadGame(const RunContext& run, const BeamKind& kind, Session& session, FlyEffectTrail& trail,
             Report& report) {
  const Scene& scene = run.in.scene;
  std::string error;
  report.info.loaded_game = run.options.load_game_path;
  bool engine_failed = false;
  if (!session.Entities().Complete()) {
    error = "the world could not make every entity of the scene";
    engine_failed = true;
  } else if (RestoreSavedGame(run.in.game, kind, scene.frames, scene.entity_cap, session, &trail, error,
                              &engine_failed)) {
    return kExitOk;
  }
  // The engine failing to re-create the game is no fault of the file.
  run.console.Diag() << "laser-sandbox: " << run.options.load_game_path
                     << (engine_failed ? ": cannot be loaded: " : ": refused: ") << error << "\n";
  return engine_failed ? kExitFailure : kExitUsage;
}

// Runs before every frame: notes the targets destroyed so far and saves the game at --at; false
// stops the run.
std::function<bool(int)> BeforeFrame(const RunContext& run, Session& session, FlyEffectTrail& trail,
                                     TargetFates& fates, Report& report) {
  return [&run, &session, &trail, &fates, &report](int frame) {
    fates.Observe(session.Entities().Targets(), frame);
    const Options& options = run.options;
    if (options.save_game_path.empty() || frame != options.save_at) return true;
    const std::string bytes =
        EncodeSavedGame(CaptureSavedGame(session, &trail, frame, run.in.scene_fingerprint));
    std::string error;
    if (!WriteFileBytes(options.save_game_path, bytes, error)) {
      run.console.Diag() << "laser-sandbox: " << error << "\n";
      return false;
    }
    report.info.saved_game = options.save_game_path;
    report.info.saved_at = frame;
    return true;
  };
}

int WritePng(const RunContext& run, const Session& session, Report& report) {
  std::string error;
  if (!WritePicture(run.options.png_path, run.in.scene, session.Picture(), LabelsOf(run.in, session),
                    error)) {
    run.console.Diag() << "laser-sandbox: " << error << "\n";
    return kExitFailure;
  }
  report.info.picture = run.options.png_path;
  report.info.picture_frame = session.Picture().frame;
  return kExitOk;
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

// The scene's frames, from the saved game's frame when one is loaded, into the event log and
// the picture.
int RunScene(const RunContext& run, LoadedWeapon& weapon, Report& report) {
  const Options& options = run.options;
  const Scene& scene = run.in.scene;
  const bool loading = !options.load_game_path.empty();
  host::SetVarInt("g_FlyEffects", scene.fly_effects ? 1 : 0);
  BeamKind kind;
  std::string error;
  if (loading && !ProbeBeamKind(weapon.Weapon(), kind, error)) {
    // The plug-in or the engine failed here, not the file.
    run.console.Diag() << "laser-sandbox: " << options.load_game_path << ": cannot be loaded: " << error
                       << "\n";
    return kExitFailure;
  }
  EventLog log;
  if (!options.events_path.empty() && !log.Open(options.events_path, options.events_draw)) {
    run.console.Diag() << "laser-sandbox: " << options.events_path << ": cannot create the event log\n";
    return kExitFailure;
  }

  Session session(scene, weapon.Weapon());
  session.SetTrail(&weapon.Trail());
  session.SetPictureFrame(options.png_frame);
  const RunCapture* capture = options.capture;
  session.SetPictureKept(!options.png_path.empty() || (capture != nullptr && capture->keep_picture));
  session.SetProgress(options.progress);
  session.Build();
  host::SeedRandom(scene.seed);
  int status = kExitOk;
  if (loading) status = LoadGame(run, kind, session, weapon.Trail(), report);
  const int first = loading ? static_cast<int>(run.in.game.frame) : 0;
  if (status == kExitOk && log.IsOpen()) {
    log.WriteNames(first, scene, session.Entities());
    session.SetEventLog(&log);
    WriteNotCreated(log, first, scene, session.Entities());
  }
  std::optional<ReportRecorder> recorder;
  if (!options.html_path.empty() || (capture != nullptr && capture->keep_report)) {
    recorder.emplace(session.Entities(), scene.frames - 1);
    session.SetRecorder(&*recorder);
    report.page.params = ReportParams(weapon.Class());
    report.page.warnings = run.in.warnings;
    report.page.warnings.insert(report.page.warnings.end(), weapon.Warnings().begin(),
                                weapon.Warnings().end());
  }
  TargetFates fates;
  if (status == kExitOk &&
      !session.Run(first, scene.frames, BeforeFrame(run, session, weapon.Trail(), fates, report))) {
    status = kExitFailure;
  }
  session.SetEventLog(nullptr);
  session.SetRecorder(nullptr);
  if (recorder) report.page.recording = recorder->Finish();
  if (!log.Close()) {
    run.console.Diag() << "laser-sandbox: " << options.events_path << ": writing the event log failed\n";
    status = kExitFailure;
  }
  if (status == kExitOk && !options.events_path.empty()) report.info.events = options.events_path;
  if (status == kExitOk && !options.png_path.empty()) status = WritePng(run, session, report);
  report.stats = session.Stats();
  report.targets = session.Entities().Targets();
  const std::vector<std::uint32_t>& shooters = session.Entities().ShooterIds();
  for (std::size_t i = 0; i < shooters.size(); ++i) {
    if (shooters[i] == 0) report.info.missing_shooters.push_back(scene.shooters[i].name);
  }
  report.info.destroyed_in = fates.DestroyedIn();
  if (options.capture != nullptr) {
    options.capture->picture = session.Picture();
    options.capture->labels = LabelsOf(run.in, session);
  }
  return status;
}

// The --html page, with the summary as printed; or the run's part of it for the caller that
// records the run.
int WritePage(const RunContext& run, Report& report, const std::string& summary) {
  report.page.label = run.in.module_label;
  report.page.summary = summary;
  if (RunCapture* capture = run.options.capture; capture != nullptr && capture->keep_report) {
    capture->page = std::move(report.page);
    return kExitOk;
  }
  std::vector<ReportRun> runs;
  runs.push_back(std::move(report.page));
  std::string error;
  if (WriteReportPage(run.options.html_path, run.in.scene, runs, error)) return kExitOk;
  run.console.Diag() << "laser-sandbox: " << error << "\n";
  return kExitFailure;
}

// The summary, after the teardown: a run that leaves tracked blocks behind fails.
int WriteReport(const RunContext& run, Report& report) {
  report.info.scene = run.in.scene_label;
  report.info.module = run.in.module_label;
  report.info.entity_cap = run.in.scene.entity_cap;
  report.info.time_per_frame = run.in.scene.time_per_frame;
  report.info.report = run.options.html_path;
  report.info.live_blocks = host::LiveBlockCount();
  run.console.Diag();  // the summary starts a line of its own after the console's last
  std::ostringstream summary;
  WriteSummary(summary, report.info, report.stats, report.targets);
  const bool page =
      !run.options.html_path.empty() || (run.options.capture != nullptr && run.options.capture->keep_report);
  if (page && WritePage(run, report, summary.str()) != kExitOk) return kExitFailure;
  if (RunCapture* capture = run.options.capture; capture != nullptr) {
    capture->scene = run.in.scene;
    capture->info = report.info;
    capture->stats = report.stats;
    capture->targets = report.targets;
  }
  if (run.options.figures) {
    WriteFigures(run.out, FiguresOf(report.info, report.stats, report.targets, run.in.scene.seed));
  } else {
    run.out << summary.str();
  }
  return report.info.live_blocks == 0 ? kExitOk : kExitFailure;
}

// The testing faults of the options: armed once the engine is reset; at the end, the run's
// counts of tracked allocations and entity creations (a sweep's range) and the blocks alive.
class TestFaults {
 public:
  TestFaults(const Options& options, std::ostream& err) : options_(options), err_(err) {}
  ~TestFaults() {
    if (!Armed()) return;
    err_ << "laser-sandbox: test faults: " << host::AllocationAttempts() << " tracked allocations, "
         << host::EntityCreationAttempts() << " entity creations, " << host::LiveBlockCount()
         << " tracked blocks alive\n";
  }
  TestFaults(const TestFaults&) = delete;
  TestFaults& operator=(const TestFaults&) = delete;

  void Arm() const {
    if (options_.fail_allocation) host::FailNthAllocation(*options_.fail_allocation);
    if (options_.fail_entity) host::FailNthEntityCreation(*options_.fail_entity);
  }

 private:
  bool Armed() const { return options_.fail_allocation || options_.fail_entity; }
  const Options& options_;
  std::ostream& err_;
};

}  // namespace

int RunSandbox(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  Inputs in;
  if (!ReadInputs(options, in, err)) return kExitUsage;
  if (!OutputsWritable(options, err)) return kExitFailure;
  if (options.capture != nullptr) {
    options.capture->inputs.clear();
    if (!options.scene_path.empty()) options.capture->inputs.push_back(options.scene_path);
    if (!in.module_path.empty()) options.capture->inputs.push_back(in.module_path);
  }

  const TestFaults faults(options, err);  // reports after the console's last line is closed
  host::ResetAll();
  faults.Arm();
  Console console(err, options.verbose);
  host::SeedRandom(in.scene.seed);
  const RunContext run{options, in, console, out};
  Report report;
  {
    LoadedWeapon weapon;
    const std::string plugin_path =
        options.plugin_path.empty() ? DefaultPluginPath(argv0) : options.plugin_path;
    const int opened = weapon.Open(plugin_path, in.module_path, console);
    if (opened != kExitOk) return opened;
    if (options.describe) {  // before the module file: the values are the class's defaults
      return DescribeParams(weapon.Class(), *options.describe, out, console.Diag()) ? kExitOk : kExitUsage;
    }
    const int loaded = weapon.Configure(in.module_label, options.settings, console);
    if (loaded != kExitOk) return loaded;
    report.info.warnings = in.warnings.size() + weapon.Warnings().size();
    if (options.print_params || !options.save_module_path.empty())
      return RunModuleCommands(run, weapon.Class());
    const int status = RunScene(run, weapon, report);
    report.info.trail_paths = weapon.Trail().Paths().size();
    report.info.trail_points = weapon.Trail().PointCount();
    if (status != kExitOk) return status;
  }  // the weapon is torn down here, before the report counts the blocks left
  return WriteReport(run, report);
}

}  // namespace sandbox
