// One run in phases: inputs checked, plug-in loaded, module commands or the scene's frames, then
// the report. The loaded plug-in is torn down before the report counts what was left behind.

#include "app.h"

#include <functional>
#include <optional>
#include <sstream>

#include "../_INCLUDE/weapon_class.h"
#include "../host/host_api.h"
#include "console.h"
#include "event_log.h"
#include "file_bytes.h"
#include "inputs.h"
#include "loaded_weapon.h"
#include "picture.h"
#include "report_writer.h"
#include "save_load.h"
#include "session.h"
#include "summary.h"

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

std::uint32_t ColorParam(vexObjClass& cls) {
  const vexParam* param = cls.GetParam("color");
  if (param == nullptr || param->type != PARAM_COLOR || param->data == nullptr) return 0xFFFFFFFFu;
  return *static_cast<const std::uint32_t*>(param->data);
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
  cls.backup_file(options.save_module_path.c_str());  // keeps what the file held, if it exists
  if (cls.Save(options.save_module_path.c_str()) == 0) {
    run.console.Diag() << "laser-sandbox: " << options.save_module_path
                       << ": the module file could not be saved\n";
    return kExitFailure;
  }
  run.out << "module file saved to " << options.save_module_path << "\n";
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

// Runs before every frame: saves the game at --at; false stops the run.
std::function<bool(int)> SaveAt(const RunContext& run, Session& session, FlyEffectTrail& trail,
                                Report& report) {
  return [&run, &session, &trail, &report](int frame) {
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

int WritePng(const RunContext& run, const Session& session, vexObjClass& cls, Report& report) {
  std::string error;
  if (!WritePicture(run.options.png_path, run.in.scene, session.Picture(), ColorParam(cls), error)) {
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
  session.SetPictureKept(!options.png_path.empty());
  session.SetProgress(options.progress);
  session.Build();
  host::SeedRandom(scene.seed);
  int status = kExitOk;
  if (loading) status = LoadGame(run, kind, session, weapon.Trail(), report);
  const int first = loading ? static_cast<int>(run.in.game.frame) : 0;
  if (log.IsOpen()) {
    session.SetEventLog(&log);
    WriteNotCreated(log, first, scene, session.Entities());
  }
  std::optional<ReportRecorder> recorder;
  if (!options.html_path.empty()) {
    recorder.emplace(session.Entities(), scene.frames - 1);
    session.SetRecorder(&*recorder);
    report.page.params = ReportParams(weapon.Class());
    report.page.warnings = weapon.Warnings();
  }
  if (status == kExitOk && !session.Run(first, scene.frames, SaveAt(run, session, weapon.Trail(), report))) {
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
  if (status == kExitOk && !options.png_path.empty()) status = WritePng(run, session, weapon.Class(), report);
  report.stats = session.Stats();
  report.targets = session.Entities().Targets();
  const std::vector<std::uint32_t>& shooters = session.Entities().ShooterIds();
  for (std::size_t i = 0; i < shooters.size(); ++i) {
    if (shooters[i] == 0) report.info.missing_shooters.push_back(scene.shooters[i].name);
  }
  return status;
}

// The --html page, with the summary as printed.
int WritePage(const RunContext& run, Report& report, const std::string& summary) {
  report.page.label = run.in.module_label;
  report.page.summary = summary;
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
  report.info.report = run.options.html_path;
  report.info.live_blocks = host::LiveBlockCount();
  run.console.Diag();  // the summary starts a line of its own after the console's last
  std::ostringstream summary;
  WriteSummary(summary, report.info, report.stats, report.targets);
  if (!run.options.html_path.empty() && WritePage(run, report, summary.str()) != kExitOk) return kExitFailure;
  run.out << summary.str();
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

  const TestFaults faults(options, err);  // reports after the console's last line is closed
  host::ResetAll();
  faults.Arm();
  Console console(err);
  host::SeedRandom(in.scene.seed);
  const RunContext run{options, in, console, out};
  Report report;
  {
    LoadedWeapon weapon;
    const std::string plugin_path =
        options.plugin_path.empty() ? DefaultPluginPath(argv0) : options.plugin_path;
    const int loaded = weapon.Load(plugin_path, in.module_path, console);
    if (loaded != kExitOk) return loaded;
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
