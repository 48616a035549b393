/*
 * Turns a variant's runs into the rows of the sweep's table and puts the variants in order by
 * them. TableRows is the source for the rest: RowNames, RankVariants and the page find rows by the
 * names it makes. A ranking is checked twice, by CheckRankFigure before the runs, when target
 * names are not known yet, and by RankVariants against the rows that came out.
 */
#include "studies/sweep_table.h"

#include <algorithm>
#include <optional>

#include "formats/nearest_key.h"
#include "run/figure_table.h"

namespace sandbox {
namespace {

// Written with spaces because RankOf turns underscores into spaces: --rank goals_pass_rate finds
// this row.
constexpr const char* kPassRate = "goals pass rate";

struct RankFigure {
  std::string name;
  bool low = false;  // lowest mean first
};

// Splits a ranking into row name and direction: "damage_crate:low" gives "damage crate" with low
// set. A bare ":low" has no name before the suffix and is kept whole as the name.
RankFigure RankOf(const std::string& rank) {
  RankFigure figure{rank, false};
  const std::string suffix = ":low";
  if (rank.size() > suffix.size() && rank.compare(rank.size() - suffix.size(), suffix.size(), suffix) == 0) {
    figure.name.resize(rank.size() - suffix.size());
    figure.low = true;
  }
  std::replace(figure.name.begin(), figure.name.end(), '_', ' ');
  return figure;
}

FigureRow Row(std::string name, const std::vector<double>& values, const std::vector<std::uint32_t>& seeds) {
  FigureRow row;
  row.name = std::move(name);
  row.values = values;
  row.seeds = seeds;
  row.count = values.size();
  // Returns before the minimum and maximum are taken, which cannot be read from an empty list;
  // count 0 tells readers that the figures hold no measurement.
  if (values.empty()) return row;
  double sum = 0;
  for (const double v : values) sum += v;  // in seed order: the same bits in every run order
  row.mean = sum / static_cast<double>(values.size());
  row.min = *std::min_element(values.begin(), values.end());
  row.max = *std::max_element(values.begin(), values.end());
  return row;
}

// Whether the row named is a figure of a friend that is better less (its damage, hits, dps): ranked
// lowest first, as the best for the friend.
bool FriendsBetterLess(const VariantRuns& variant, const std::string& name) {
  if (variant.runs.empty()) return false;
  // The first run's targets stand for the whole variant.
  for (const TargetFigures& target : variant.runs.front().targets) {
    if (target.role != TargetRole::kFriend) continue;
    for (const TargetFigure* figure : SweptTargetFigures()) {
      if (name == std::string(figure->name) + " " + target.name)
        return BetterFor(*figure, target.role) == Better::kLess;
    }
  }
  return false;
}

}  // namespace

// The pointer goes into rows, so it is valid as long as that vector is neither changed nor gone;
// null when no row has the name.
const FigureRow* FindRow(const std::vector<FigureRow>& rows, const std::string& name) {
  for (const FigureRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Rows are built through two shared lists: add collects a value with its run's seed, and row
// closes them into a row and empties them for the next. A row call must therefore follow each
// round of adds, or values would run into the next row.
std::vector<FigureRow> TableRows(const VariantRuns& variant) {
  std::vector<FigureRow> rows;
  std::vector<double> values;
  std::vector<std::uint32_t> seeds;
  const auto add = [&](const RunFigures& run, double value) {
    values.push_back(value);
    seeds.push_back(run.seed);
  };
  const auto row = [&](std::string name, bool partial = false) {
    rows.push_back(Row(std::move(name), values, seeds));
    rows.back().partial = partial;
    values.clear();
    seeds.clear();
  };
  if (!variant.passed.empty()) {
    // A pass counts as 1 and a miss as 0, so the row's mean is the pass rate: 3 of 4 runs passed
    // gives 0.75.
    for (std::size_t r = 0; r < variant.passed.size() && r < variant.runs.size(); ++r)
      add(variant.runs[r], variant.passed[r] ? 1.0 : 0.0);
    row(kPassRate);
  }
  const std::vector<const RunFigure*> run_figures = SweptRunFigures();
  // f indexes both the list of figures and a run's values, so the two must keep the same order. A
  // run with fewer values adds nothing, and the row is still made.
  for (std::size_t f = 0; f < run_figures.size(); ++f) {
    for (const RunFigures& run : variant.runs) {
      if (f < run.values.size()) add(run, static_cast<double>(run.values[f]));
    }
    row(run_figures[f]->label);
  }
  const std::vector<const TargetFigure*> target_figures = SweptTargetFigures();
  // Targets are matched between runs by position, with the names taken from the first run.
  const std::size_t targets = variant.runs.empty() ? 0 : variant.runs.front().targets.size();
  for (std::size_t t = 0; t < targets; ++t) {
    const std::string& name = variant.runs.front().targets[t].name;
    for (std::size_t f = 0; f < target_figures.size(); ++f) {
      for (const RunFigures& run : variant.runs) {
        if (t < run.targets.size() && f < run.targets[t].values.size())
          add(run, static_cast<double>(run.targets[t].values[f]));
      }
      row(std::string(target_figures[f]->name) + " " + name);
    }
    // Runs in which the target survived add nothing, hence the partial mark. Destroyed at 2 s and
    // 4 s in two of five runs gives a mean of 3 with a count of 2.
    for (const RunFigures& run : variant.runs) {
      if (t < run.targets.size() && run.targets[t].destroyed_at) add(run, *run.targets[t].destroyed_at);
    }
    row("destroyed " + name + " (s)", true);
  }
  return rows;
}

// Without an equals sign the whole text is the key.
std::string SettingKey(const std::string& setting) {
  return setting.substr(0, setting.find('='));
}

// Splits at the first equals sign, so "a=b=c" has the value "b=c".
std::string SettingValue(const std::string& setting) {
  const std::size_t eq = setting.find('=');
  return eq == std::string::npos ? std::string() : setting.substr(eq + 1);
}

// Writes neighbouring seeds as ranges, from three in a row on; two are listed singly. Seeds 1, 2,
// 3, 5, 6, 9 become "1..3,5,6,9".
std::string SeedsText(const VariantRuns& variant) {
  std::string text;
  for (std::size_t r = 0; r < variant.runs.size();) {
    std::size_t last = r;
    while (last + 1 < variant.runs.size() && variant.runs[last + 1].seed == variant.runs[last].seed + 1)
      ++last;
    text.append(text.empty() ? "" : ",").append(std::to_string(variant.runs[r].seed));
    if (last > r + 1) {
      text.append("..").append(std::to_string(variant.runs[last].seed));
    } else if (last == r + 1) {
      text.append(",").append(std::to_string(variant.runs[last].seed));
    }
    r = last + 1;
  }
  return text;
}

// Names are in the order first met over the variants, each once, so a row that just one variant
// has is still listed.
std::vector<std::string> RowNames(const std::vector<VariantRuns>& variants) {
  std::vector<std::string> names;
  for (const VariantRuns& variant : variants) {
    for (const FigureRow& row : TableRows(variant)) {
      if (std::find(names.begin(), names.end(), row.name) == names.end()) names.push_back(row.name);
    }
  }
  return names;
}

bool CheckRankFigure(const std::string& rank, std::string& error) {
  const std::string name = RankOf(rank).name;
  std::vector<std::string> known = {kPassRate};
  for (const RunFigure* figure : SweptRunFigures()) known.emplace_back(figure->label);
  if (std::find(known.begin(), known.end(), name) != known.end()) return true;
  // A target's rows: "damage crate", "destroyed crate (s)"; the targets are known after the runs.
  std::vector<std::string> prefixes = {"destroyed "};
  for (const TargetFigure* figure : SweptTargetFigures()) prefixes.push_back(std::string(figure->name) + " ");
  for (const std::string& prefix : prefixes) {
    // Something must follow the prefix, but whether it names a target is left to RankVariants.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return true;
  }
  // Added after the checks above, to serve the suggestion and the list in the message.
  for (const std::string& prefix : prefixes) known.push_back(prefix + "TARGET");
  std::string list;
  for (const std::string& figure : known) list.append(list.empty() ? "" : ", ").append(figure);
  error = "--rank " + rank + ": not a figure of the sweep's table" + DidYouMean(NearestKey(name, known)) +
          " (figures: " + list + ", destroyed TARGET (s))";
  return false;
}

// Orders by pass rate, then by the ranking figure, larger first. On an unknown figure it returns
// before moving anything, so variants is left as it was.
bool RankVariants(std::vector<VariantRuns>& variants, const std::string& rank, std::string& error) {
  struct Key {
    double pass_rate = 0;
    std::optional<double> figure;
  };
  const RankFigure figure = RankOf(rank);
  std::vector<Key> keys;
  bool found = false;
  for (const VariantRuns& variant : variants) {
    const std::vector<FigureRow> rows = TableRows(variant);
    Key key;
    if (const FigureRow* row = FindRow(rows, kPassRate)) key.pass_rate = row->mean;
    if (const FigureRow* row = rank.empty() ? nullptr : FindRow(rows, figure.name)) {
      found = true;
      const bool low = figure.low != FriendsBetterLess(variant, figure.name);
      // Lowest first is done by changing the sign, so that one comparison serves both directions:
      // means 3 and 5 become -3 and -5, and 3 comes out ahead. A row without values leaves the
      // figure unset.
      if (row->count > 0) key.figure = low ? -row->mean : row->mean;
    }
    keys.push_back(key);
  }
  if (!rank.empty() && !found) {
    std::vector<std::string> names;
    if (!variants.empty()) {
      for (const FigureRow& row : TableRows(variants.front())) names.push_back(row.name);
    }
    error = "--rank " + rank + ": no row of the sweep's table is called that" +
            DidYouMean(NearestKey(figure.name, names));
    return false;
  }
  // Sorts positions instead of the variants, because keys is looked up by the original position.
  // The sort is stable, so variants that tie keep the sweep's order.
  std::vector<std::size_t> order(variants.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a].pass_rate != keys[b].pass_rate) return keys[a].pass_rate > keys[b].pass_rate;
    // At equal pass rates, a variant with no value for the figure comes after those that have one.
    if (keys[a].figure.has_value() != keys[b].figure.has_value()) return keys[a].figure.has_value();
    return keys[a].figure && *keys[a].figure > *keys[b].figure;
  });
  std::vector<VariantRuns> ranked;
  for (const std::size_t i : order) ranked.push_back(std::move(variants[i]));
  variants = std::move(ranked);
  return true;
}

}  // namespace sandbox
