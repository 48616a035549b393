// One run: scene, plug-in, module file, world, frames, outputs, teardown, summary.

#include "app.h"

#include <memory>

#include "../_INCLUDE/weapon_class.h"
#include "../engine/platform.h"
#include "../host/host_api.h"
#include "builtin.h"
#include "describe.h"
#include "event_log.h"
#include "fly_effect_trail.h"
#include "module_backup.h"
#include "module_reader.h"
#include "output_check.h"
#include "picture.h"
#include "plugin_loader.h"
#include "run.h"
#include "run_capture.h"
#include "run_figures.h"
#include "saved_game.h"
#include "settings.h"
#include "summary.h"
#include "target_fate.h"
#include "warnings.h"

namespace sandbox {
namespace {

constexpr const char* kClassName = "laser";
constexpr const char* kModuleName = "wpLaser";

// The slash stays on the result so a name can be appended directly: "scenes/room.json" gives
// "scenes/", while a bare "room.json" gives an empty string and the joined path stays relative to
// the working directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Both slash kinds count on every system, and so does a colon in second place: "C:laser.txt" is
// taken as absolute and is not joined to the scene's directory.
bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

// The sandbox's fly-effect class lives in a tracked block like every class the registry holds.
struct TrailDeleter {
  void operator()(FlyEffectTrail* trail) const { delete trail; }
};
using TrailPtr = std::unique_ptr<FlyEffectTrail, TrailDeleter>;

struct Inputs;
PictureLabels LabelsOf(const Inputs& in, const Session& session);

struct Inputs {
  Scene scene;
  std::string scene_text;
  std::string scene_label;
  std::string module_path;  // empty: built-in module
  std::string module_label;
  // Adds up warnings from the scene, the module file, the --set values and the class values; the
  // summary shows the total.
  std::size_t warnings = 0;
};

// Warnings always show, whatever else is quiet, and the summary counts them.
void Warn(const std::vector<std::string>& warnings, std::size_t& count, std::ostream& err) {
  for (const std::string& warning : warnings) err << warning << "\n";
  count += warnings.size();
}

// The picture and the event log are written at or after the run's end: a path that cannot be
// written is refused before anything runs.
bool OutputsWritable(const Options& options, std::ostream& err) {
  if (options.print_params || !options.save_module_path.empty()) return true;  // no run follows
  if (!options.png_path.empty() && !CanWriteFile(options.png_path)) {
    err << "laser-sandbox: " << options.png_path << ": cannot create the picture\n";
    return false;
  }
  if (!options.events_path.empty() && !CanWriteFile(options.events_path)) {
    err << "laser-sandbox: " << options.events_path << ": cannot create the event log\n";
    return false;
  }
  return true;
}

// Fills in from the options, or says on err why not and returns false. The --seed and --frames
// values replace the scene's own before the value warnings and range checks, so those judge the
// run as it will be made: a scene of 100 frames with --frames 50 refuses --at 80.
bool ReadInputs(const Options& options, Inputs& in, std::ostream& err) {
  std::string error;
  if (options.scene_path.empty()) {
    in.scene_text = kBuiltinScene;
    in.scene_label = "built-in scene (as examples/room.json)";
  } else {
    if (!ReadFileBytes(options.scene_path, in.scene_text, error)) {
      err << "laser-sandbox: " << error << "\n";
      return false;
    }
    in.scene_label = options.scene_path;
  }
  try {
    in.scene = ParseScene(in.scene_text, options.scene_path.empty() ? "built-in scene" : options.scene_path);
  } catch (const SceneError& e) {
    err << e.what() << "\n";
    return false;
  }
  if (options.seed) in.scene.seed = *options.seed;
  if (options.frames) in.scene.frames = *options.frames;
  Warn(in.scene.warnings, in.warnings, err);
  Warn(SceneValueWarnings(in.scene, options.scene_path.empty() ? "built-in scene" : options.scene_path),
       in.warnings, err);

  // The command line's module wins over the scene's and is used as given. A relative name in the
  // scene is taken from the scene file's directory: "examples/room.json" naming "laser.txt" leads
  // to "examples/laser.txt". If neither names one, the path stays empty and the built-in text is
  // used.
  if (!options.module_path.empty()) {
    in.module_path = options.module_path;
  } else if (!in.scene.module.empty()) {
    in.module_path =
        IsAbsolute(in.scene.module) ? in.scene.module : DirectoryOf(options.scene_path) + in.scene.module;
  }
  in.module_label = in.module_path.empty() ? "built-in module (as examples/laser.txt)" : in.module_path;
  // Checked here just for a path that came from the scene, so the message can say which scene
  // named it.
  if (options.module_path.empty() && !in.module_path.empty() &&
      Platform_PathExists(in.module_path.c_str()) == 0) {
    err << "laser-sandbox: " << in.module_path << ": no such module file (the scene " << in.scene_label
        << " names \"" << in.scene.module << "\")\n";
    return false;
  }
  // The upper end is included: with 100 frames, --at 100 is accepted, whereas --png-frame stops at
  // 99.
  if (!options.save_game_path.empty() && (options.save_at < 0 || options.save_at > in.scene.frames)) {
    err << "laser-sandbox: --at must name a frame from 0 to " << in.scene.frames << "\n";
    return false;
  }
  if (options.png_frame >= in.scene.frames) {
    err << "laser-sandbox: --png-frame must name a frame from 0 to " << in.scene.frames - 1 << "\n";
    return false;
  }
  return true;
}

PictureLabels LabelsOf(const Inputs& in, const Session& session) {
  PictureLabels labels;
  labels.scene = in.scene_label;
  labels.module = in.module_label;
  labels.seed = in.scene.seed;
  labels.frames_run = session.Stats().frames_run;
  labels.time_per_frame = in.scene.time_per_frame;
  labels.targets = session.World().Targets();
  // An entity the scene did not create counts as a live head. This reads the host's current
  // entities, so it has to be called while the session exists and before tear_down resets the
  // world.
  for (zorEntityRef* entity : host::Entities()) {
    if (!session.World().IsSceneEntity(host::EntityId(entity))) labels.live_heads.push_back(entity->position);
  }
  return labels;
}

}  // namespace

// Input is checked from the cheapest to the costliest step, and the world is built last. Refused
// input gives kExitUsage; a step that could not be done, or blocks still alive after teardown,
// gives kExitFailure. The summary and its copies in capture are made only when the run succeeded.
int RunSandbox(const Options& options, std::ostream& out, std::ostream& err, const char* argv0) {
  Inputs in;
  if (!ReadInputs(options, in, err)) return kExitUsage;
  if (!OutputsWritable(options, err)) return kExitFailure;
  // Recorded before the saved game, plug-in and module file are read, so the caller has the list
  // of files even if one of those steps ends the call. Built-in inputs have no path and are left
  // out.
  if (options.capture != nullptr) {
    options.capture->inputs.clear();
    if (!options.scene_path.empty()) options.capture->inputs.push_back(options.scene_path);
    if (!in.module_path.empty()) options.capture->inputs.push_back(in.module_path);
  }
  const Scene& scene = in.scene;
  // Taken over the scene's text, not its parsed values: --seed and --frames leave it unchanged,
  // but editing even a space in the file makes older saved games refuse to load.
  const std::uint64_t fingerprint = Fnv1a64(in.scene_text.data(), in.scene_text.size());

  // A saved game is checked in full before anything is built.
  SavedGame game;
  if (!options.load_game_path.empty()) {
    std::string bytes;
    std::string error;
    if (!ReadFileBytes(options.load_game_path, bytes, error) || !DecodeSavedGame(bytes, game, error)) {
      err << "laser-sandbox: " << options.load_game_path << ": refused: " << error << "\n";
      return kExitUsage;
    }
    if (game.scene_fingerprint != fingerprint) {
      err << "laser-sandbox: " << options.load_game_path << ": refused: saved with another scene\n";
      return kExitUsage;
    }
    // The loaded run starts at the saved frame: an earlier --at would never be reached.
    if (!options.save_game_path.empty() && options.save_at < static_cast<std::int64_t>(game.frame)) {
      err << "laser-sandbox: --at " << options.save_at << " is before frame " << game.frame << ", where "
          << options.load_game_path << " goes on\n";
      return kExitUsage;
    }
  }

  host::ResetAll();
  // The engine's console and event listener must not outlive this call's streams and objects.
  // Console texts begin with their line break, so the last one is closed here.
  struct EngineHooks {
    std::ostream& err;
    bool open_line = false;
    // Runs on every way out of the call. The object is declared outside the plug-in's block, so it
    // is destroyed after the plug-in and the trail, and text they print while closing still has a
    // sink.
    ~EngineHooks() {
      host::SetEventListener(nullptr);
      host::SetConsoleSink(nullptr);
      if (open_line) err << "\n";
    }
  } hooks{err};
  const auto to_err = [&hooks](std::string_view text) {
    hooks.err << text;
    // An empty text leaves the state as it was. A text such as "\nCreating object" has no closing
    // break and sets open_line, which makes the next diag() write the break first.
    if (!text.empty()) hooks.open_line = text.back() != '\n';
  };
  // The engine's own lines ("Creating object: ...") only when asked for.
  const host::ConsoleSink engine_sink =
      options.verbose ? host::ConsoleSink(to_err) : host::ConsoleSink([](std::string_view) {});
  host::SetConsoleSink(engine_sink);
  // Diagnostics start a line of their own, not the end of the console's last one.
  const auto diag = [&hooks]() -> std::ostream& {
    if (hooks.open_line) hooks.err << "\n";
    hooks.open_line = false;
    return hooks.err;
  };
  // Makes setup itself repeatable; the generator is seeded once more after the world is built.
  host::SeedRandom(scene.seed);

  int status = kExitOk;
  SummaryInfo info;
  info.scene = in.scene_label;
  info.module = in.module_label;
  info.entity_cap = scene.entity_cap;
  info.time_per_frame = scene.time_per_frame;
  RunStats stats;
  // Declared outside the block below, as are info and status, because the summary is written after
  // the session and plug-in are gone.
  std::vector<TargetState> targets;
  {
    Plugin plugin;
    const std::string plugin_path =
        options.plugin_path.empty() ? DefaultPluginPath(argv0) : options.plugin_path;
    if (!plugin.Open(plugin_path)) {
      diag() << "laser-sandbox: " << plugin.Error() << "\n";
      return kExitFailure;
    }
    if (plugin.Weapon() == nullptr) {
      diag() << "laser-sandbox: " << plugin_path << ": the plug-in's class is not a weapon\n";
      return kExitFailure;
    }
    vexObjClass& cls = *plugin.Class();
    // The order is fixed: Setup names the class, the module file and --set then change its values,
    // and Start comes last, once all values are in place.
    plugin.Setup(kClassName, in.module_path.c_str(), kModuleName);
    if (options.describe) {  // before the module file: the values are the class's defaults
      return DescribeParams(cls, *options.describe, out, diag()) ? kExitOk : kExitUsage;
    }
    const ModuleReadResult read = in.module_path.empty()
                                      ? ReadModuleText(cls, kBuiltinModule, "built-in laser.txt")
                                      : ReadModuleFile(cls, in.module_path);
    // Module file first, then the --set values: each all or nothing, each printed as it reads.
    const auto accepted = [&](const ModuleReadResult& result, const char* what) {
      for (const std::string& warning : result.warnings) diag() << warning << "\n";
      for (const std::string& error : result.errors) diag() << error << "\n";
      if (!result.Ok()) diag() << "laser-sandbox: " << what << " has errors; nothing was changed\n";
      in.warnings += result.warnings.size();
      return result.Ok();
    };
    // The short circuit matters: the --set values are applied only after the module file was
    // accepted.
    if (!accepted(read, "the module file") || !accepted(ApplySettings(cls, options.settings), "--set")) {
      return kExitUsage;
    }

    TrailPtr trail(new (__FILE__, __LINE__) FlyEffectTrail);
    if (trail == nullptr) {
      diag() << "laser-sandbox: out of memory\n";
      return kExitFailure;
    }
    trail->Setup(FlyEffectTrail::kName, "", "flyeffect", nullptr);
    // The registry gets a plain pointer while trail keeps ownership, so the name must be
    // unregistered before the object is deleted. Registering before plugin.Start lets a lookup by
    // this name succeed from Start onwards.
    host::RegisterClass(FlyEffectTrail::kName, trail.get());
    Warn(ClassValueWarnings(cls, options.settings.empty() ? in.module_label : in.module_label + " with --set",
                            kModuleName),
         in.warnings, diag());
    // Beams point at their class: the world goes first, then the class, then its fly effect.
    const auto tear_down = [&plugin, &trail] {
      host::ResetWorld();
      plugin.Close();
      host::UnregisterClass(FlyEffectTrail::kName);
      trail.reset();
    };
    plugin.Start();

    // Both requests may be given together. Neither runs a frame: the parameters are printed, the
    // file is saved, and the call ends without a summary.
    if (options.print_params || !options.save_module_path.empty()) {
      if (options.print_params) {
        // PrintParams writes through the engine's console, so the sink points at out for this one
        // call and is put back afterwards; otherwise later engine lines would mix into the output.
        host::SetConsoleSink([&out](std::string_view text) { out << text; });
        cls.PrintParams();
        out << "\n";
        host::SetConsoleSink(engine_sink);
      }
      if (!options.save_module_path.empty()) {
        // Keeps what the file held, if it exists.
        const std::string backup = BackupModuleFile(cls, options.save_module_path);
        if (cls.Save(options.save_module_path.c_str()) == 0) {
          diag() << "laser-sandbox: " << options.save_module_path << ": the module file could not be saved\n";
          status = kExitFailure;
        } else {
          out << "module file saved to " << options.save_module_path;
          if (!backup.empty()) out << "; the old file is backed up as " << backup;
          out << "\n";
        }
      }
      tear_down();
      return status;
    }

    host::SetVarInt("g_FlyEffects", scene.fly_effects ? 1 : 0);
    vexWeaponClass& weapon = *plugin.Weapon();
    // Filled only when a game is loaded, the one case in which RestoreSavedGame reads it. If the
    // probe fails, status keeps the session from being built.
    BeamKind kind;
    if (!options.load_game_path.empty()) {
      std::string error;
      if (!ProbeBeamKind(weapon, kind, error)) {
        diag() << "laser-sandbox: " << options.load_game_path << ": refused: " << error << "\n";
        // From here on a failure sets status instead of returning, and later steps test it, so
        // that tear_down is reached.
        status = kExitUsage;
      }
    }

    // Declared before the session so that it outlives it; the session holds a pointer to the log.
    EventLog log;
    if (status == kExitOk && !options.events_path.empty()) {
      if (!log.Open(options.events_path, options.events_draw)) {
        diag() << "laser-sandbox: " << options.events_path << ": cannot create the event log\n";
        status = kExitFailure;
      }
    }

    if (status == kExitOk) {
      Session session(scene, weapon);
      session.SetTrail(trail.get());
      session.SetPictureFrame(options.png_frame);
      session.SetProgress(options.progress);
      session.Build();
      // Seeded again because starting the plug-in and building the world may draw random numbers.
      // The frames then start from the same state however many setup used.
      host::SeedRandom(scene.seed);
      int first = 0;
      if (!options.load_game_path.empty()) {
        std::string error;
        if (!RestoreSavedGame(game, kind, scene.frames, scene.entity_cap, session, trail.get(), error)) {
          diag() << "laser-sandbox: " << options.load_game_path << ": refused: " << error << "\n";
          status = kExitUsage;
        }
        // A loaded run continues at the saved frame; a new one starts at 0.
        first = static_cast<int>(game.frame);
        info.loaded_game = options.load_game_path;
      }
      if (status == kExitOk && log.IsOpen()) {
        // Written after any saved game is restored and before the log is attached to the session,
        // so the names come ahead of the run's events.
        log.WriteNames(first, scene, session.World());
        session.SetEventLog(&log);
      }

      TargetFates fates;
      // Observes the targets first, on every call, then saves if this is the --at frame. The saved
      // state is the one before that frame runs: a game saved at 40 is loaded with first = 40, so
      // frame 40 is neither skipped nor run twice. False reports a failed write.
      const auto before_frame = [&](int frame) {
        fates.Observe(session.World().Targets(), frame);
        if (options.save_game_path.empty() || frame != options.save_at) return true;
        const std::string bytes = EncodeSavedGame(CaptureSavedGame(session, trail.get(), frame, fingerprint));
        std::string error;
        if (!WriteFileBytes(options.save_game_path, bytes, error)) {
          diag() << "laser-sandbox: " << error << "\n";
          return false;
        }
        info.saved_game = options.save_game_path;
        info.saved_at = frame;
        return true;
      };
      if (status == kExitOk && !session.Run(first, scene.frames, before_frame)) status = kExitFailure;
      // Detached before closing, so the session no longer points at a closed log. This happens
      // after a failed run too.
      session.SetEventLog(nullptr);
      if (!log.Close()) {
        diag() << "laser-sandbox: " << options.events_path << ": writing the event log failed\n";
        status = kExitFailure;
      }
      if (status == kExitOk && !options.events_path.empty()) info.events = options.events_path;

      // Written while the session is alive, since the picture and the labels both come from it.
      if (status == kExitOk && !options.png_path.empty()) {
        std::string error;
        if (WritePicture(options.png_path, scene, session.Picture(), LabelsOf(in, session), error)) {
          info.picture = options.png_path;
          info.picture_frame = session.Picture().frame;
        } else {
          diag() << "laser-sandbox: " << error << "\n";
          status = kExitFailure;
        }
      }
      stats = session.Stats();
      // Copied even when the run failed, unlike the scene, info, stats and targets in capture,
      // which are set only after success.
      if (options.capture != nullptr) {
        options.capture->picture = session.Picture();
        options.capture->labels = LabelsOf(in, session);
      }
      targets = session.World().Targets();
      info.destroyed_in = fates.DestroyedIn();
    }
    // Read before tear_down, which deletes the trail.
    info.trail_paths = trail->Paths().size();
    info.trail_points = trail->PointCount();

    tear_down();
  }
  if (status != kExitOk) return status;

  // Counted once the world, plug-in and trail are gone, so a block still alive was left behind by
  // the run. The summary is still written, but the exit code becomes kExitFailure.
  info.live_blocks = host::LiveBlockCount();
  info.warnings = in.warnings;
  diag();  // the summary starts a line of its own after the console's last
  if (options.capture != nullptr) {
    options.capture->scene = scene;
    options.capture->info = info;
    options.capture->stats = stats;
    options.capture->targets = targets;
  }
  if (options.figures) {
    WriteFigures(out, FiguresOf(info, stats, targets, scene.seed));
  } else {
    WriteSummary(out, info, stats, targets);
  }
  return info.live_blocks == 0 ? kExitOk : kExitFailure;
}

}  // namespace sandbox
