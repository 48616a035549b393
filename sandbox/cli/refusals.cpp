#include "cli/refusals.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace sandbox {
namespace {

enum class Rule {
  kNotWith,  // none of "first" with any of "second"
  kNeeds,    // each of "first" only with one of "second" at least
  kAlone,    // each of "first" with no other option at all
};

using Names = std::vector<const char*>;

struct Refusal {
  Rule rule;
  Names first;
  Names second;
  Names when = {};    // the rule holds only when one of these is given too; empty: always
  Names unless = {};  // none of these given, or the rule does not apply
};

// The options of a run, which the module commands (list, save or describe the parameters, then
// exit) never get to.
const Names kRunOptions = {"--png",       "--png-frame", "--events", "--html",    "--save-game",
                           "--load-game", "--frames",    "--seed",   "--figures", "--seeds",
                           "--sweep",     "--compare",   "--watch",  "--expect",  "--rank",
                           "--find",      "--vary",      "--budget", "--junit"};

// What a merge would leave unused: the options of the runs, the sweep's own and the other commands.
const Names kMergeRefused = {"scene",
                             "--module",
                             "--plugin",
                             "--seed",
                             "--frames",
                             "--png",
                             "--no-png",
                             "--png-frame",
                             "--events",
                             "--events-draw",
                             "--save-game",
                             "--load-game",
                             "--set",
                             "--expect",
                             "--verbose",
                             "--describe",
                             "--seeds",
                             "--sweep",
                             "--jobs",
                             "--time-limit",
                             "--rank",
                             "--shard",
                             "--find",
                             "--vary",
                             "--budget",
                             "--figures",
                             "--compare",
                             "--watch",
                             "--serve",
                             "--port",
                             "--print-params",
                             "--save-module",
                             "--test-fail-alloc",
                             "--test-fail-entity",
                             "--test-crash",
                             "--test-hang",
                             "--junit"};

// Each line is one reason; the first that applies is the one reported.
const Refusal kRefusals[] = {
    // --version answers one question; whatever else is asked would go unanswered.
    {Rule::kAlone, {"--version"}, {}},
    // A merge runs nothing: the parts hold the runs, their inputs and their ranking.
    {Rule::kNotWith, {"--merge"}, kMergeRefused},
    // No picture: no file, no frame of it.
    {Rule::kNotWith, {"--png", "--png-frame"}, {"--no-png"}},
    // One kind of run at a time: a sweep, a comparison or a watch.
    {Rule::kNotWith, {"--watch"}, {"--seeds", "--sweep", "--compare"}},
    // The JUnit report is of one run's goals, or of a sweep's: a comparison's A may fail and pass
    // CI, a watch has no last run, the live page writes nothing but the module file.
    {Rule::kNotWith, {"--junit"}, {"--compare", "--watch"}},
    {Rule::kNotWith, {"--compare"}, {"--sweep"}},
    // A comparison over seeds runs here, one run after another, and writes no table.
    {Rule::kNotWith, {"--compare"}, {"--table", "--jobs", "--time-limit", "--rank", "--shard"}},
    // A sweep's runs write a line of figures each and nothing else; --seeds sets every run's seed.
    {Rule::kNotWith,
     {"--seeds", "--sweep"},
     {"--png", "--png-frame", "--events", "--save-game", "--load-game", "--figures"}},
    {Rule::kNotWith, {"--seeds"}, {"--seed"}},
    // A comparison over seeds prints its table and writes no page.
    {Rule::kNotWith, {"--seeds"}, {"--html"}, {"--compare"}},
    // A comparison writes one picture and one page for both runs, and no other file; its summary
    // is the comparison.
    {Rule::kNotWith, {"--compare"}, {"--events", "--save-game", "--figures"}},
    {Rule::kNotWith, {"--describe", "--print-params"}, kRunOptions},
    // A search saves the values it found.
    {Rule::kNotWith, {"--save-module"}, kRunOptions, {}, {"--find"}},
    // --describe shows the class's defaults, before any module file or setting.
    {Rule::kNotWith, {"--describe"}, {"--print-params", "--save-module", "--set"}},
    // A search runs like a sweep and prints its answer, not a table; its runs write nothing else.
    {Rule::kNotWith,
     {"--find"},
     {"--sweep", "--compare", "--watch", "--table", "--rank", "--shard", "--png", "--png-frame", "--events",
      "--html", "--save-game", "--load-game", "--figures"}},
    {Rule::kNeeds, {"--find"}, {"--vary"}},
    {Rule::kNeeds, {"--vary", "--budget"}, {"--find"}},
    {Rule::kNeeds, {"--jobs", "--time-limit"}, {"--seeds", "--sweep", "--find"}},
    {Rule::kNeeds, {"--rank", "--shard"}, {"--seeds", "--sweep"}},
    // A part holds its runs' answers, not a table or a page: those are the merge's.
    {Rule::kNotWith, {"--shard"}, {"--table", "--html", "--junit"}},
    {Rule::kNeeds, {"--table"}, {"--seeds", "--sweep", "--merge"}},
    {Rule::kNeeds, {"--events-draw"}, {"--events"}},
    // The live page runs the scene itself on every change and writes only the module file.
    {Rule::kNotWith,
     {"--serve"},
     {"--seeds", "--sweep", "--compare", "--watch", "--png", "--png-frame", "--events", "--html",
      "--save-game", "--load-game", "--figures", "--describe", "--print-params", "--save-module", "--find",
      "--junit"}},
    {Rule::kNeeds, {"--port"}, {"--serve"}},
};

bool Given(const std::vector<std::string>& given, const char* name) {
  return std::find(given.begin(), given.end(), name) != given.end();
}

std::string Alternatives(const Names& names) {
  std::string text;
  for (const char* name : names) text.append(text.empty() ? "" : " or ").append(name);
  return text;
}

// "key=value" with a one-word key, as a setting is written.
bool LooksLikeSetting(const std::string& arg) {
  const std::size_t eq = arg.find('=');
  if (eq == 0 || eq == std::string::npos) return false;
  return std::all_of(arg.begin(), arg.begin() + static_cast<std::ptrdiff_t>(eq),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

}  // namespace

std::string SettingSlip(const std::vector<std::string>& args, bool (*exists)(const std::string& path)) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") return {};  // what follows is positional by the caller's word
    std::size_t next = i + 1;
    std::string value;
    if (args[i] == "--set" && next < args.size()) {
      value = args[next++];
    } else if (args[i].rfind("--set=", 0) == 0) {
      value = args[i].substr(6);
    } else {
      continue;
    }
    if (next >= args.size() || !LooksLikeSetting(args[next]) || exists(args[next])) continue;
    return "--set " + value + " " + args[next] + ": give each setting its own --set (--set " + args[next] +
           ")";
  }
  return {};
}

std::string FirstRefusal(const std::vector<std::string>& given) {
  for (const Refusal& refusal : kRefusals) {
    if (!refusal.when.empty() && std::none_of(refusal.when.begin(), refusal.when.end(),
                                              [&](const char* name) { return Given(given, name); }))
      continue;
    if (std::any_of(refusal.unless.begin(), refusal.unless.end(),
                    [&](const char* name) { return Given(given, name); }))
      continue;
    for (const char* first : refusal.first) {
      if (!Given(given, first)) continue;
      if (refusal.rule == Rule::kAlone) {
        for (const std::string& other : given) {
          if (other != first) return std::string(first) + " cannot be combined with " + other;
        }
        continue;
      }
      if (refusal.rule == Rule::kNeeds) {
        const bool any = std::any_of(refusal.second.begin(), refusal.second.end(),
                                     [&](const char* name) { return Given(given, name); });
        if (!any) return std::string(first) + " needs " + Alternatives(refusal.second);
        continue;
      }
      for (const char* second : refusal.second) {
        if (Given(given, second)) return std::string(first) + " cannot be combined with " + second;
      }
    }
  }
  return {};
}

}  // namespace sandbox
