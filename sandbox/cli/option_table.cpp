/*
 * Holds the command line as data: each entry ties an option's names and help to the field it sets,
 * the check of its value and whether a sweep's child runs receive it. Nothing here parses or
 * stores a value. A reader walks the table through OptionTable and reaches a field by giving the
 * entry's slot an Options object, so one constant table serves any number of them. The other
 * functions work on the names text alone, under two rules the entries must keep: a leading dash
 * marks an option that is not positional, and the long name comes last after a comma.
 */
#include "cli/option_table.h"

#include <array>
#include <sstream>

namespace sandbox {
namespace {

// The upper bound for --frames, --png-frame and --at alike, so a change here moves all three.
// Their lower bounds differ: --frames is a count and starts at 1, while the other two name a frame
// and start at 0. The bound takes effect only because those entries also ask for
// ValueCheck::kRange; without that check, low and high are just numbers in the entry.
constexpr int kMaxFrame = 10'000'000;
// The most that --jobs accepts. The entry's range starts at 1, so 0 is no way to ask for the
// default of one per core; that is had by leaving the option out.
constexpr int kMaxJobs = 4096;
// In seconds, as --time-limit is given: 7 * 24 * 3600 = 604,800, one week. The range starts at 1,
// so 0 lies outside it and cannot stand for no limit.
constexpr int kMaxTimeLimit = 7 * 24 * 3600;
// The most that --budget accepts, from 1 up. It equals kMaxFrame in value but counts runs, not
// frames, so the two are kept apart and either can change without the other. The default of 1000
// is not set here: it is the initial value of Options::budget, and the help text repeats it, so
// the two have to be changed together.
constexpr int kMaxBudget = 10'000'000;

// In the order --help lists them, by group: the run, its outputs, goals, studies, the live page,
// the module file, testing.
const std::array kOptions = {
    OptionEntry{.names = "scene",
                .help = "Scene file (JSON); default: the built-in scene",
                .field = &RunRequest::scene_path,
                .check = ValueCheck::kExistingFile,
                .group = "The run"},
    OptionEntry{
        .names = "-m,--module",
        .help = "Module file for the laser; default: the scene's \"module\", else the built-in module",
        .field = &RunRequest::module_path,
        .check = ValueCheck::kExistingFile,
        .group = "The run"},
    OptionEntry{.names = "--plugin",
                .help = "Plug-in library; default: the one beside this program",
                .field = &RunRequest::plugin_path,
                .group = "The run"},
    OptionEntry{.names = "--seed",
                .help = "Random seed, instead of the scene's",
                .field = &RunRequest::seed,
                .group = "The run"},
    OptionEntry{.names = "--frames",
                .help = "Number of frames, instead of the scene's",
                .field = &RunRequest::frames,
                .check = ValueCheck::kRange,
                .low = 1,
                .high = kMaxFrame,
                .group = "The run"},
    OptionEntry{
        .names = "--png", .help = "Picture file (PNG)", .field = &RunRequest::png_path, .group = "Outputs"},
    OptionEntry{.names = "--no-png",
                .help = "Write no picture",
                .field = ClearsText{&RunRequest::png_path},
                .group = "Outputs"},
    OptionEntry{.names = "--png-frame",
                .help = "Frame whose draw list the picture shows; default: the last frame that drew anything",
                .field = &RunRequest::png_frame,
                .check = ValueCheck::kRange,
                .low = 0,
                .high = kMaxFrame,
                .group = "Outputs"},
    OptionEntry{.names = "--events",
                .help = "Event log: one JSON object per line",
                .field = &RunRequest::events_path,
                .group = "Outputs"},
    OptionEntry{.names = "--events-draw",
                .help = "Put every draw call in the event log too",
                .field = &RunRequest::events_draw,
                .group = "Outputs"},
    OptionEntry{
        .names = "--html",
        .help =
            "Report page (HTML) that plays the run back frame by frame: views, timeline, plots, tables; with "
            "--seeds or --sweep, the sweep's charts: each figure against each swept parameter, pass rates, a "
            "heat map",
        .field = &RunRequest::html_path,
        .group = "Outputs"},
    OptionEntry{.names = "--save-game",
                .help = "Saved game to write",
                .field = &RunRequest::save_game_path,
                .group = "Outputs",
                .needs = "--at"},
    OptionEntry{.names = "--at",
                .help = "Frame to save at (before its shots)",
                .field = &RunRequest::save_at,
                .check = ValueCheck::kRange,
                .low = 0,
                .high = kMaxFrame,
                .group = "Outputs",
                .needs = "--save-game"},
    OptionEntry{.names = "--load-game",
                .help = "Saved game to go on from",
                .field = &RunRequest::load_game_path,
                .check = ValueCheck::kExistingFile,
                .group = "The run"},
    OptionEntry{
        .names = "--set",
        .help = "Set a parameter after the module file, as a module-file line would (key=value; repeatable)",
        .field = &RunRequest::settings,
        .group = "The run"},
    OptionEntry{.names = "--expect",
                .help = "A goal the run must meet, judged after it: \"crate destroyed_by 2s\", \"explosions "
                        "<= 40\", \"mirror survives\" (repeatable; a failed goal exits 3)",
                .field = &RunRequest::expect,
                .group = "Goals"},
    OptionEntry{.names = "--junit",
                .help =
                    "Write the goals as a JUnit XML report, as CI servers read it: a test case per goal "
                    "and seed, a failed one's cause as its message (with --seeds or --sweep: a test suite "
                    "per variant)",
                .field = &RunRequest::junit_path,
                .group = "Goals",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--verbose",
                .help = "Show the engine's console lines on stderr",
                .field = &RunRequest::engine_lines,
                .group = "The run"},
    OptionEntry{.names = "--seeds",
                .help = "Run once per seed: FIRST..LAST or a list (3,5,9); ends in a table (with --compare: "
                        "both module files over each seed)",
                .field = &SweepRequest::seeds,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{
        .names = "--sweep",
        .help =
            "Run each value of a parameter (key=v1,v2,...; repeatable: every combination); ends in a table",
        .field = &SweepRequest::sweeps,
        .group = "Studies",
        .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--jobs",
                .help = "Runs of a sweep or a search at once; default: one per core",
                .field = &SweepRequest::jobs,
                .check = ValueCheck::kRange,
                .low = 1,
                .high = kMaxJobs,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{
        .names = "--time-limit",
        .help = "Seconds a run of a sweep or a search may take; one that takes longer is ended and fails it "
                "(default: 300)",
        .field = &SweepRequest::time_limit,
        .check = ValueCheck::kRange,
        .low = 1,
        .high = kMaxTimeLimit,
        .group = "Studies",
        .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--table",
                .help = "Write the sweep's table as csv (a row per variant, a column per figure's mean, min "
                        "and max) or json (every value with its seed): --table csv|json FILE",
                .field = FormatAndPath{&SweepRequest::table_format, &SweepRequest::table_path},
                .check = ValueCheck::kTableFormat,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--rank",
                .help =
                    "Rank a sweep's variants of equal goal pass rate by a figure of its table, highest mean "
                    "first, or lowest with FIGURE:low",
                .field = &SweepRequest::rank,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--shard",
                .help = "Run only the K-th of N parts of a sweep's runs (K from 1) and write them to FILE, "
                        "for --merge: --shard K/N FILE",
                .field = FormatAndPath{&SweepRequest::shard, &SweepRequest::shard_path},
                .check = ValueCheck::kShard,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--merge",
                .help = "Join the parts of a sweep written by --shard into the table one run of it would "
                        "have made: --merge PART... (with --table)",
                .field = &SweepRequest::merge_parts,
                .check = ValueCheck::kManyFiles,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--find",
                .help =
                    "Search the --vary ranges for the values that pass every goal on every seed with the "
                    "smallest change from the module file; print them, the --set line and the command that "
                    "repeats it (with --save-module, save them); none passed exits 3",
                .field = &Options::find,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--vary",
                .help =
                    "A parameter --find may change, and its range: key=LOW..HIGH, key.N=LOW..HIGH for the "
                    "Nth component of a vector or color (repeatable)",
                .field = &Options::varies,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--budget",
                .help = "The most runs --find may make (default: 1000)",
                .field = &Options::budget,
                .check = ValueCheck::kRange,
                .low = 1,
                .high = kMaxBudget,
                .group = "Studies",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--figures",
                .help = "Print the run's figures as one JSON line instead of the summary",
                .field = &Options::figures,
                .group = ""},
    OptionEntry{.names = "--worker",
                .help = "Run the argument vectors that come on stdin, a run each, and answer on stdout (a "
                        "sweep's worker)",
                .field = &Options::worker,
                .group = "",
                .child = ToChild::kSweepOnly},
    OptionEntry{
        .names = "--compare",
        .help =
            "Run a second module file on the same scene and seed: one picture with both, a summary of both; "
            "with --seeds, both over each seed: the means, B - A and the seeds B is ahead in; a goal B "
            "fails exits 3, one only A fails is shown and exits 0",
        .field = &Options::compare_module,
        .check = ValueCheck::kExistingFile,
        .group = "Studies"},
    OptionEntry{
        .names = "--watch",
        .help = "After the run, run again whenever the scene or module file changes, and say what changed "
                "in them and which figures moved; Ctrl-C ends",
        .field = &Options::watch,
        .group = "Studies"},
    OptionEntry{.names = "--serve",
                .help =
                    "Serve a live page on 127.0.0.1 to tune the laser in a browser: every change runs the "
                    "scene again; Ctrl-C ends",
                .field = &Options::serve,
                .group = "Live page",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--port",
                .help = "Port of --serve; default: a free one the system picks",
                .field = &Options::port,
                .check = ValueCheck::kRange,
                .low = 1,
                .high = 65535,
                .group = "Live page",
                .child = ToChild::kSweepOnly},
    OptionEntry{.names = "--describe",
                .help = "Describe every parameter, or only KEY: what it does, unit, default, range; and exit",
                .field = &RunRequest::describe,
                .group = "The module file"},
    OptionEntry{.names = "--print-params",
                .help = "List the laser's parameters and exit",
                .field = &RunRequest::print_params,
                .group = "The module file"},
    OptionEntry{
        .names = "--save-module",
        .help = "Save the laser's parameters as a module file (the old file is backed up first) and exit",
        .field = &RunRequest::save_module_path,
        .group = "The module file"},
    OptionEntry{.names = "--version",
                .help = "Print the version and the commit it was built from, and exit",
                .field = &Options::version},
    OptionEntry{
        .names = "--test-fail-alloc",
        .help = "For testing: the Nth tracked allocation of the run fails (0: none); prints the run's counts",
        .field = &RunRequest::fail_allocation,
        .check = ValueCheck::kNonNegative,
        .group = "Testing"},
    OptionEntry{
        .names = "--test-fail-entity",
        .help = "For testing: the Nth entity creation of the run fails (0: none); prints the run's counts",
        .field = &RunRequest::fail_entity,
        .check = ValueCheck::kNonNegative,
        .group = "Testing"},
    OptionEntry{.names = "--test-crash",
                .help = "For testing: the run crashes before it starts",
                .field = &RunRequest::test_crash,
                .group = ""},
    OptionEntry{.names = "--test-hang",
                .help = "For testing: the run never ends, until it is ended",
                .field = &RunRequest::test_hang,
                .group = ""},
};

// Splits an entry's names at the commas, in the order written: "-m,--module" gives "-m" and
// "--module", and "--seed" gives itself alone. Nothing is trimmed, so a space after a comma would
// become part of the next name and it would no longer match what a user types. An empty text gives
// an empty list, which LongName could not take a last element from, so each entry needs at least
// one name.
std::vector<std::string> Names(const OptionEntry& entry) {
  std::vector<std::string> names;
  std::istringstream list(entry.names);
  // The read itself is the loop's condition: std::getline fails once nothing is left, so the last
  // name, which has no comma after it, is still added before the loop ends.
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

}  // namespace

// A view of the table, not a copy; the entries last until the program ends, and so do the texts
// they point to, which are literals. Call it once main has started: the table may be built during
// start-up, and its order against another file's globals is not fixed. An entry's defaults matter
// to whoever adds one: without a child value the option is passed on to a sweep's runs, without a
// group it is listed under "Options", and an empty group hides it from --help. low and high have a
// meaning only with kRange; elsewhere both stay 0.
std::span<const OptionEntry> OptionTable() {
  // The span takes its length from the array, whose size is deduced from the entries, so adding an
  // option needs no count changed.
  return kOptions;
}

// Looks at the first character of the whole names text, so every name of one entry must be of the
// same kind: "scene" is positional, "-m,--module" is not.
bool IsPositional(const OptionEntry& entry) {
  // An empty text would read its terminating zero here and count as positional.
  return entry.names[0] != '-';
}

// Gives "--module" for "-m,--module", and for an entry with one name that name, so "--seed" and
// "scene" come back unchanged. The order inside the names text decides this, not the number of
// dashes: "--module,-m" would give "-m", and every message or argument vector made with this name
// would change with it.
std::string LongName(const OptionEntry& entry) {
  // The list belongs to this call, so the name is returned as a copy, not as a reference into it.
  const std::vector<std::string> names = Names(entry);
  return names.back();  // the long name is written last
}

// Follows the table's order, with a short name ahead of its long one, so the --module entry adds
// two spellings and --seed one. Options that --help hides, such as --worker and --test-crash, are
// in the list as well, since the group is not looked at here; a caller that shows these names to a
// user shows the hidden ones too.
std::vector<std::string> OptionSpellings() {
  std::vector<std::string> spellings;
  for (const OptionEntry& entry : kOptions) {
    // A positional's name is only a label for its value: nobody types "scene" to give a scene
    // file, so it is no spelling to recognize.
    if (IsPositional(entry)) continue;
    for (const std::string& name : Names(entry)) spellings.push_back(name);
  }
  return spellings;
}

}  // namespace sandbox
