/*
 * Reads goals from text and judges them on the tally of a run. ParseGoal cuts the text into
 * tokens, finds the first keyword or comparison and leaves the rest to ParseTargetGoal or
 * ResolveFigure; ReadGoals does this for the scene's goals and then the command line's, checking
 * target names on request. JudgeGoals turns each Goal into a GoalVerdict with a measured text, a
 * margin and, on failure, a cause built from the hits the tally recorded. Parsing steps return
 * nullopt on success and a message with a column on a fault. A Goal points into the figure tables,
 * so those must outlive it.
 */
#include "run/goals.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "formats/nearest_key.h"
#include "records/game_clock.h"
#include "run/goal_margins.h"
#include "run/target_fate.h"

namespace sandbox {
namespace {

// A run of characters that are either all comparison characters or all not.
struct Token {
  std::string text;
  int column = 1;  // from 1
  bool op = false;
};

bool IsOpChar(char c) {
  return c == '<' || c == '>' || c == '=' || c == '!';
}

// Cuts at whitespace and wherever comparison characters meet others, so spaces around an operator
// are optional: "hits<=4" gives "hits" at column 1, "<=" at 5 and "4" at 7. Columns count bytes,
// so a character of two bytes moves what follows it by two.
std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    // The cast matters: isspace is undefined for the negative values a plain char can take for
    // bytes above 0x7F.
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const bool op = IsOpChar(text[i]);
    Token token{"", static_cast<int>(i) + 1, op};
    // The first character matches op by definition, so each pass takes at least one and the outer
    // loop ends.
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && IsOpChar(text[i]) == op)
      token.text += text[i++];
    tokens.push_back(token);
  }
  return tokens;
}

std::string At(int column, const std::string& message) {
  return "column " + std::to_string(column) + ": " + message;
}

// Tokens keeps adjacent comparison characters together, so "=<" or "===" arrives here whole and
// gives nullopt.
std::optional<GoalOp> OpOf(const std::string& text) {
  if (text == "<") return GoalOp::kLess;
  if (text == "<=") return GoalOp::kLessEqual;
  if (text == ">") return GoalOp::kGreater;
  if (text == ">=") return GoalOp::kGreaterEqual;
  if (text == "==") return GoalOp::kEqual;
  if (text == "!=") return GoalOp::kNotEqual;
  return std::nullopt;
}

// Exact comparison, with no tolerance for kEqual. kNotEqual leaves the switch for the last return,
// which is also where a value outside the enum would end.
bool Compare(double value, GoalOp op, double bound) {
  switch (op) {
    case GoalOp::kLess:
      return value < bound;
    case GoalOp::kLessEqual:
      return value <= bound;
    case GoalOp::kGreater:
      return value > bound;
    case GoalOp::kGreaterEqual:
      return value >= bound;
    case GoalOp::kEqual:
      return value == bound;
    case GoalOp::kNotEqual:
      break;
  }
  return value != bound;
}

// The number at the start of text; unit: what follows it.
bool ReadNumber(const std::string& text, double& value, std::string& unit) {
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and takes no leading space or plus sign: "2s" gives 2 and the
  // unit "s", while "+2" fails. It does accept "inf" and "nan", hence the isfinite test. After a
  // failure value may hold one of those, and unit is unchanged.
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || !std::isfinite(value)) return false;
  unit.assign(rest, end);
  return true;
}

// The tokens of [from, to) with one space between them, however they were spaced in the text.
// Since underscores become spaces too, "big_crate" and "big  crate" name the same thing.
std::string Join(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text.append(text.empty() ? "" : " ").append(tokens[i].text);
  std::replace(text.begin(), text.end(), '_', ' ');  // the figures line's spelling
  return text;
}

// The names offered in the error for an unknown figure; the word TARGET stands where a target's
// name goes.
std::vector<std::string> KnownFigures() {
  std::vector<std::string> known;
  for (const RunFigure& figure : RunFigureTable()) known.emplace_back(figure.label);
  for (const TargetFigure& figure : TargetFigureTable())
    known.push_back(std::string(figure.name) + " TARGET");
  return known;
}

// The figure named by tokens [from, to): a figure of the run, or "<figure> <target>".
std::optional<std::string> ResolveFigure(const std::vector<Token>& tokens, std::size_t to, Goal& goal) {
  // to is the index of the comparison, at least 1 since ParseGoal refuses a comparison that comes
  // first. Figures of the run are tried first, on the whole name, so they win over a target figure
  // that begins with the same word.
  const std::string name = Join(tokens, 0, to);
  for (const RunFigure& figure : RunFigureTable()) {
    if (name == figure.label) {
      goal.run_figure = &figure;
      return std::nullopt;
    }
  }
  for (const TargetFigure& figure : TargetFigureTable()) {
    // A target figure is one token, compared as written, without the underscore change of Join.
    // All tokens after it name the target: "health big crate < 50" has to = 3, the target "big
    // crate" and target_column 8. With fewer than two tokens there is no target, and the name
    // counts as unknown.
    if (to >= 2 && tokens[0].text == figure.name) {
      goal.target_figure = &figure;
      goal.target = Join(tokens, 1, to);
      goal.target_column = tokens[1].column;
      return std::nullopt;
    }
  }
  std::vector<std::string> known = KnownFigures();
  std::string list;
  for (const std::string& figure : known) list.append(list.empty() ? "" : ", ").append(figure);
  return At(tokens[0].column, "unknown figure \"" + name + "\"" + DidYouMean(NearestKey(name, known)) +
                                  " (figures: " + list + ")");
}

// All tokens before the keyword name the target, so names of several words need no quotes. keyword
// is the index of "destroyed_by", "destroyed" or "survives" in tokens.
std::optional<std::string> ParseTargetGoal(const std::vector<Token>& tokens, std::size_t keyword,
                                           Goal& goal) {
  const Token& word = tokens[keyword];
  if (keyword == 0) return At(word.column, "name a target before \"" + word.text + "\"");
  goal.target = Join(tokens, 0, keyword);
  goal.target_column = tokens[0].column;
  if (word.text != "destroyed_by") {
    goal.kind = word.text == "survives" ? GoalKind::kSurvives : GoalKind::kDestroyed;
    if (keyword + 1 < tokens.size()) {
      // "crate destroyed by 2s" splits the keyword in two; the error at column 17 then suggests
      // "destroyed_by".
      const bool by = word.text == "destroyed" && tokens[keyword + 1].text == "by";
      return At(tokens[keyword + 1].column,
                "nothing may follow \"" + word.text + "\"" + (by ? DidYouMean("destroyed_by") : ""));
    }
    return std::nullopt;
  }
  goal.kind = GoalKind::kDestroyedBy;
  // "destroyed_by" has 12 characters, so with no time given the error points just past it: column
  // 19 for "crate destroyed_by".
  const int column = keyword + 1 < tokens.size() ? tokens[keyword + 1].column : word.column + 12;
  const std::string expected = "expected a time in seconds after \"destroyed_by\", like 2s";
  if (keyword + 1 >= tokens.size()) return At(column, expected);
  std::string unit;
  // A bound of 0 is accepted, a negative one is not.
  if (!ReadNumber(tokens[keyword + 1].text, goal.bound, unit) || goal.bound < 0) return At(column, expected);
  std::size_t next = keyword + 2;
  // Lets "2 s" stand for "2s". A separate "s" is taken only when the number has no unit attached,
  // so "2s s" goes on to the error for text after the time.
  if (unit.empty() && next < tokens.size() && tokens[next].text == "s") unit = tokens[next++].text;
  if (unit != "s") return At(column, expected);
  if (next < tokens.size()) return At(tokens[next].column, "nothing may follow the time");
  return std::nullopt;
}

// The share of its health a target has left: health / (health + damage taken), 0 or below once
// destroyed.
double HealthShare(const TargetState& target) {
  // Damage taken is added back to get the starting health: 20 left after 80 damage gives 20 / 100
  // = 0.2, and -10 left after 110 gives -0.1.
  const double start = static_cast<double>(target.health) + static_cast<double>(target.damage_taken);
  // A target that began at 0 health and took no damage has a start of 0; it gets 0.0 instead of a
  // division by zero.
  return start > 0 ? target.health / start : (target.health > 0 ? 1.0 : 0.0);
}

// Rounds to the nearest millisecond. JudgeGoals stores kill times through this before comparing,
// so 2.0004 becomes 2 and meets "destroyed_by 2s", while 2.0006 becomes 2.001 and does not.
double Millis(double seconds) {
  return std::round(seconds * 1000.0) / 1000.0;
}

// The stream drops trailing zeros: 1.5 reads "1.5 s", not "1.500 s".
std::string Seconds(double seconds) {
  std::ostringstream text;
  text << Millis(seconds) << " s";
  return text.str();
}

// "the splash of shot 2 at frame 30 (1.023 s)"; at_frame false: "shot 6 at 1.716 s".
std::string HitText(const TargetHit& hit, float time_per_frame, bool at_frame = true) {
  std::string text = hit.splash ? "the splash of " : "";
  text += hit.shot > 0 ? "shot " + std::to_string(hit.shot) : "a beam of no shot of the run";
  const std::string time = Seconds(FrameSeconds(hit.frame, time_per_frame));
  if (!at_frame) return text + " at " + time;
  return text + " at frame " + std::to_string(hit.frame) + " (" + time + ")";
}

// The window has the same index as the target in tally.targets, but the list of windows may be
// shorter: null then, which callers must test. The pointer is into tally and lasts no longer than
// it does.
const TargetWindow* WindowOf(const RunTally& tally, std::size_t target) {
  return target < tally.shots.targets.size() ? &tally.shots.targets[target] : nullptr;
}

// "crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s".
std::string SurvivedText(const RunTally& tally, std::size_t target) {
  const TargetState& state = tally.targets[target];
  const TargetWindow* window = WindowOf(tally, target);
  std::string text = TargetLabel(state) + " survived: ";
  // A negative frame marks a hit that did not happen; the other texts built from a window test for
  // it in the same way.
  if (window == nullptr || window->last_hit.frame < 0) return text + "never hit";
  return text + std::to_string(state.damage_taken) + " of " + std::to_string(state.start_health) +
         " damage, last hit " + HitText(window->last_hit, tally.info.time_per_frame, false);
}

// "crate destroyed by shot 3 at frame 42 (1.419 s)".
std::string DestroyedText(const RunTally& tally, std::size_t target) {
  const TargetWindow* window = WindowOf(tally, target);
  const std::string name = TargetLabel(tally.targets[target]);
  // Without a recorded kill the text still says that the target was destroyed, only not by what.
  if (window == nullptr || window->kill.frame < 0) return name + " destroyed";
  return name + " destroyed by " + HitText(window->kill, tally.info.time_per_frame);
}

// "mirror damaged by the splash of shot 2 at frame 30 (1.023 s)"; empty for a target never damaged.
std::string DamagedText(const RunTally& tally, std::size_t target) {
  const TargetWindow* window = WindowOf(tally, target);
  if (window == nullptr || window->first_damage.frame < 0) return {};
  return TargetLabel(tally.targets[target]) + " damaged by " +
         HitText(window->first_damage, tally.info.time_per_frame);
}

// A kill or survival goal failed: the hit that destroyed the target, or what it took surviving.
std::string FateCause(const Goal& goal, int frame, const RunTally& tally, std::size_t target) {
  // Both special values of frame are handled before DestroyedText, which speaks of a kill during
  // the run.
  if (frame == kDestroyedBeforeRun)
    return TargetLabel(tally.targets[target]) + " destroyed before the first frame";
  if (frame == kSurvived) return SurvivedText(tally, target);
  std::string text = DestroyedText(tally, target);
  // A destroyed_by goal that failed with a kill during the run can only have failed by being late.
  if (goal.kind == GoalKind::kDestroyedBy) text += ", later than " + Seconds(goal.bound);
  return text;
}

// A figure of a target out of bounds: too high, the first hit that did damage (for hits, the
// first hit); too low, what it took and its last hit. A target's reflections have no one hit.
std::string FigureCause(const Goal& goal, double value, const RunTally& tally, std::size_t target) {
  const std::string figure = goal.target_figure->name;
  if (figure == "reflections") return {};
  // Which side of the bound the value fell on: 55 against "<= 40" is too high, and so is 5 against
  // "== 3", while 1 against "== 3" is too low. A failed >, >= or != counts as too low.
  const bool too_high = goal.op == GoalOp::kLess || goal.op == GoalOp::kLessEqual ||
                        (goal.op == GoalOp::kEqual && value > goal.bound);
  const bool health = figure == "health";  // lower health is more damage
  const TargetState& state = tally.targets[target];
  const TargetWindow* window = WindowOf(tally, target);
  // Past this return window is not null and has a last hit, which the lines below rely on.
  if (window == nullptr || window->last_hit.frame < 0) return TargetLabel(state) + " never hit";
  // True when the target took too much rather than too little. Health runs the other way from the
  // other figures: 20 against "health crate >= 50" is too low yet means too much damage, so the
  // first damaging hit is named; 80 against "health crate <= 50" means too little, so the totals
  // are given.
  if (too_high != health) {
    const std::string damaged = DamagedText(tally, target);
    if (!damaged.empty() && figure != "hits") return damaged;
    // For hits the first one counts even if it did no damage, so first_hit is used and not
    // first_damage.
    if (figure == "hits")
      return TargetLabel(state) + " hit by " + HitText(window->first_hit, tally.info.time_per_frame);
  }
  return TargetLabel(state) + " took " + std::to_string(state.damage_taken) + " damage in " +
         std::to_string(state.hits) + (state.hits == 1 ? " hit" : " hits") + ", last hit " +
         HitText(window->last_hit, tally.info.time_per_frame);
}

// No friend took damage; else the one damaged first, and how.
void JudgeFriends(const RunTally& tally, GoalVerdict& verdict) {
  std::int64_t damage = 0;
  std::size_t friends = 0;
  // The size of the list, which is no valid index, stands for no damaged friend yet.
  std::size_t first = tally.targets.size();
  int first_frame = 0;
  for (std::size_t t = 0; t < tally.targets.size(); ++t) {
    const TargetState& state = tally.targets[t];
    if (state.role != TargetRole::kFriend) continue;
    ++friends;
    // Only positive damage is summed, so a total above 0 means that first was set below.
    if (state.damage_taken <= 0) continue;
    damage += state.damage_taken;
    const TargetWindow* window = WindowOf(tally, t);
    const int frame = window != nullptr ? window->first_damage.frame : 0;
    // The strict comparison keeps the target that comes first in the tally when two were damaged
    // in the same frame.
    if (first == tally.targets.size() || frame < first_frame) {
      first = t;
      first_frame = frame;
    }
  }
  verdict.value = static_cast<double>(damage);
  // A scene with no friend passes, since its damage is 0; measured tells the two cases apart.
  verdict.pass = damage == 0;
  verdict.margin = FriendsMargin(static_cast<double>(damage));
  verdict.measured = friends == 0 ? "no friend in the scene" : std::to_string(damage) + " damage to friends";
  // Failing needs damage above 0, so first is a valid index here.
  if (!verdict.pass) verdict.cause = DamagedText(tally, first);
}

}  // namespace

std::string CauseText(const GoalVerdict& verdict) {
  std::string text = "seed " + std::to_string(verdict.seed);
  return verdict.cause.empty() ? text : text + ": " + verdict.cause;
}

std::string GoalShortName(const std::string& text) {
  Goal goal;
  // A filled result is a fault: text that does not parse serves as its own short name.
  if (ParseGoal(text, goal)) return text;
  switch (goal.kind) {
    case GoalKind::kDestroyedBy:
    case GoalKind::kDestroyed:
      return "kill";
    case GoalKind::kSurvives:
      return goal.target;
    case GoalKind::kFriendsUnharmed:
      return "friends";
    case GoalKind::kCompare:
      break;
  }
  // A compare that parsed has either a figure of the run or a figure of a target, and only the
  // latter sets target.
  return goal.run_figure != nullptr ? goal.run_figure->label : goal.target;
}

// The goal is reset first, so nothing from an earlier parse stays in it. After a fault it may be
// partly filled and holds no usable goal.
std::optional<std::string> ParseGoal(const std::string& text, Goal& goal) {
  goal = Goal{};
  goal.text = text;
  const std::vector<Token> tokens = Tokens(text);
  if (tokens.empty()) return At(1, "empty goal");
  // Tested on the whole text before the scan, since these words hold neither keyword nor
  // comparison. Through Join, "friends_unharmed" is accepted as well.
  if (Join(tokens, 0, tokens.size()) == "friends unharmed") {
    goal.kind = GoalKind::kFriendsUnharmed;
    return std::nullopt;
  }
  // The first keyword or comparison from the left decides the form of the goal, and each branch
  // that finds one returns. A keyword therefore cannot be part of a target's name.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.text == "destroyed_by" || token.text == "survives" || token.text == "destroyed")
      return ParseTargetGoal(tokens, i, goal);
    if (!token.op) continue;
    const std::optional<GoalOp> op = OpOf(token.text);
    if (!op) return At(token.column, "unknown comparison \"" + token.text + "\"; use <, <=, >, >=, == or !=");
    if (i == 0) return At(token.column, "name a figure before \"" + token.text + "\"");
    goal.op = *op;
    // With nothing after the comparison the error points just past it: column 14 for "explosions
    // <=".
    if (i + 1 >= tokens.size())
      return At(token.column + static_cast<int>(token.text.size()),
                "expected a number after \"" + token.text + "\"");
    std::string unit;
    // Unlike a time, the number takes no unit: "40s" is refused. A minus sign is no comparison
    // character, so "<-5" splits into "<" and "-5" and a negative bound works.
    if (!ReadNumber(tokens[i + 1].text, goal.bound, unit) || !unit.empty())
      return At(tokens[i + 1].column, "expected a number, not \"" + tokens[i + 1].text + "\"");
    if (i + 2 < tokens.size()) return At(tokens[i + 2].column, "nothing may follow the number");
    // The figure is looked up last, so a fault in the number is told before an unknown figure.
    return ResolveFigure(tokens, i, goal);
  }
  // Reached only when no token was a keyword or a comparison. tokens is not empty here, and the
  // error points just past the last one.
  const Token& last = tokens.back();
  return At(last.column + static_cast<int>(last.text.size()),
            "expected a comparison (<, <=, >, >=, ==, !=) or destroyed_by, destroyed, survives, or "
            "\"friends unharmed\"");
}

// Needs a goal that ParseGoal accepted, since it uses the target and column set there. Names must
// match exactly, case included; goals that name no target pass at once.
std::optional<std::string> CheckGoalTarget(const Goal& goal, const std::vector<std::string>& names) {
  if (goal.run_figure != nullptr || goal.kind == GoalKind::kFriendsUnharmed) return std::nullopt;
  if (std::find(names.begin(), names.end(), goal.target) != names.end()) return std::nullopt;
  std::string list;
  for (const std::string& name : names) list.append(list.empty() ? "" : ", ").append(name);
  return At(goal.target_column,
            "no target \"" + goal.target + "\" in the scene" + DidYouMean(NearestKey(goal.target, names)) +
                (list.empty() ? " (it has no named target)" : " (targets: " + list + ")"));
}

bool ReadGoals(const std::vector<std::string>& scene_goals, const std::string& scene_label,
               const std::vector<std::string>& expect, const std::vector<std::string>* targets,
               std::vector<Goal>& goals, std::string& error) {
  // Only a true result makes goals usable: the goal that fails is added to the list too, and
  // reading stops there.
  goals.clear();
  const auto read = [&](const std::string& text, const std::string& where) {
    Goal goal;
    std::optional<std::string> fault = ParseGoal(text, goal);
    // The target is checked only once the text has parsed. With targets null an unknown name goes
    // through and is met again in JudgeGoals.
    if (!fault && targets != nullptr) fault = CheckGoalTarget(goal, *targets);
    if (fault) error = where + ": " + *fault;
    goals.push_back(goal);
    return !fault;
  };
  // Scene goals come before those of the command line, an order the verdicts keep. The index in
  // the message counts from 0.
  for (std::size_t i = 0; i < scene_goals.size(); ++i) {
    if (!read(scene_goals[i], scene_label + ": expect[" + std::to_string(i) + "]")) return false;
  }
  for (const std::string& text : expect) {
    if (!read(text, "--expect \"" + text + "\"")) return false;
  }
  return true;
}

// Gives one verdict for each goal, in the same order. A goal that fails does not stop the others
// from being judged.
std::vector<GoalVerdict> JudgeGoals(const std::vector<Goal>& goals, const RunTally& tally) {
  std::vector<GoalVerdict> verdicts;
  for (const Goal& goal : goals) {
    GoalVerdict verdict;
    verdict.text = goal.text;
    verdict.seed = tally.info.seed;
    if (goal.kind == GoalKind::kFriendsUnharmed) {
      JudgeFriends(tally, verdict);
      verdicts.push_back(verdict);
      continue;
    }
    if (goal.run_figure != nullptr) verdict.value = static_cast<double>(goal.run_figure->read(tally.stats));
    // The size of the list means not found. The search is skipped for a figure of the run, and the
    // first of several targets with the same label is taken.
    std::size_t target = tally.targets.size();
    for (std::size_t t = 0; t < tally.targets.size() && goal.run_figure == nullptr; ++t) {
      if (TargetLabel(tally.targets[t]) == goal.target) {
        target = t;
        break;
      }
    }
    // For a target that is not in the tally the value stays empty.
    if (goal.target_figure != nullptr && target < tally.targets.size())
      verdict.value = static_cast<double>(goal.target_figure->read(tally.targets[target]));
    if (goal.kind == GoalKind::kCompare) {
      // No value means no pass: a compare over a missing target fails as "no such target", with a
      // margin of -1.
      verdict.pass = verdict.value && Compare(*verdict.value, goal.op, goal.bound);
      // A stream prints 40 as "40", where to_string of a double would give "40.000000".
      std::ostringstream text;
      if (verdict.value) text << *verdict.value;
      verdict.measured = verdict.value ? text.str() : "no such target";
      verdict.margin = verdict.value ? CompareMargin(goal.op, *verdict.value, goal.bound) : -1;
      if (!verdict.pass && goal.target_figure != nullptr && target < tally.targets.size())
        verdict.cause = FigureCause(goal, *verdict.value, tally, target);
      // No one hit decides a figure of the run (or a target's reflections): its value says why.
      if (!verdict.pass && verdict.value && verdict.cause.empty()) {
        // In a compare a value comes from one of the two figures, so when run_figure is null
        // target_figure is not.
        const std::string figure = goal.run_figure != nullptr
                                       ? std::string(goal.run_figure->label)
                                       : std::string(goal.target_figure->name) + " " + goal.target;
        verdict.cause = figure + " was " + verdict.measured;
      }
    } else {
      // Has the same index as tally.targets and holds the frame of the kill, or kSurvived or
      // kDestroyedBeforeRun.
      const std::vector<int>& destroyed = tally.info.destroyed_in;
      const int frame = target < destroyed.size() ? destroyed[target] : kSurvived;
      // The run's clock: the game time at the end of the frame the damage landed in. A target
      // at 0 health or below from the start was destroyed by nothing in the run: it neither
      // survives nor counts as a kill.
      if (frame >= 0) verdict.value = Millis(FrameSeconds(frame, tally.info.time_per_frame));
      verdict.measured = verdict.value ? "destroyed at " + Seconds(*verdict.value) : "survived";
      // Replaces the "survived" set just above, since a target destroyed before the run has no
      // value either.
      if (frame == kDestroyedBeforeRun) verdict.measured = "destroyed before the first frame";
      if (goal.kind == GoalKind::kSurvives) verdict.pass = frame == kSurvived;
      if (goal.kind == GoalKind::kDestroyed) verdict.pass = verdict.value.has_value();
      // The value was already rounded by Millis, so the comparison agrees with the time shown.
      if (goal.kind == GoalKind::kDestroyedBy) verdict.pass = verdict.value && *verdict.value <= goal.bound;
      // Gathers what TargetMargin needs to tell how near the goal was: the kill time if any, the
      // health left and the length of the run.
      TargetStanding standing;
      standing.destroyed_at = verdict.value;
      standing.destroyed_before_run = frame == kDestroyedBeforeRun || target >= tally.targets.size();
      if (target < tally.targets.size()) standing.health_share = HealthShare(tally.targets[target]);
      // The last frame run is first_frame + frames_run - 1: a run of 60 frames from frame 30 ends
      // with frame 89.
      standing.run_seconds =
          FrameSeconds(tally.stats.first_frame + tally.stats.frames_run - 1, tally.info.time_per_frame);
      verdict.margin = TargetMargin(goal.kind, goal.bound, standing);
      if (!verdict.pass && target < tally.targets.size())
        verdict.cause = FateCause(goal, frame, tally, target);
    }
    verdicts.push_back(verdict);
  }
  return verdicts;
}

// True for an empty list: with no goals nothing has failed.
bool AllPassed(const std::vector<GoalVerdict>& verdicts) {
  return std::all_of(verdicts.begin(), verdicts.end(), [](const GoalVerdict& v) { return v.pass; });
}

}  // namespace sandbox
