#include "studies/sweep_table.h"

#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "formats/file_bytes.h"
#include "formats/json_text.h"
#include "formats/nearest_key.h"
#include "run/figure_table.h"

namespace sandbox {
namespace {

constexpr const char* kPassRate = "goals pass rate";

struct RankFigure {
  std::string name;
  bool low = false;  // lowest mean first
};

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

const FigureRow* FindRow(const std::vector<FigureRow>& rows, const std::string& name) {
  for (const FigureRow& row : rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

FigureRow Row(std::string name, const std::vector<double>& values) {
  FigureRow row;
  row.name = std::move(name);
  row.values = values;
  row.count = values.size();
  if (values.empty()) return row;
  double sum = 0;
  for (const double v : values) sum += v;  // in seed order: the same bits in every run order
  row.mean = sum / static_cast<double>(values.size());
  row.min = *std::min_element(values.begin(), values.end());
  row.max = *std::max_element(values.begin(), values.end());
  return row;
}

std::string Label(const VariantRuns& variant) {
  std::string label;
  for (const std::string& setting : variant.settings) label.append(label.empty() ? "" : " ").append(setting);
  return label.empty() ? "(as the module file)" : label;
}

std::string Seeds(const VariantRuns& variant) {
  std::string seeds;
  for (const RunFigures& run : variant.runs)
    seeds.append(seeds.empty() ? "" : ",").append(std::to_string(run.seed));
  return seeds;
}

std::string Number(double value) {
  std::ostringstream text;
  text << std::setprecision(6) << value;
  return text.str();
}

std::string Csv(const std::string& field) {
  if (field.find_first_of(",\"\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::vector<FigureRow> TableRows(const VariantRuns& variant) {
  std::vector<FigureRow> rows;
  if (!variant.passed.empty()) {
    std::vector<double> passed;
    for (const bool pass : variant.passed) passed.push_back(pass ? 1.0 : 0.0);
    rows.push_back(Row(kPassRate, passed));
  }
  const std::vector<const RunFigure*> run_figures = SweptRunFigures();
  for (std::size_t f = 0; f < run_figures.size(); ++f) {
    std::vector<double> values;
    for (const RunFigures& run : variant.runs) {
      if (f < run.values.size()) values.push_back(static_cast<double>(run.values[f]));
    }
    rows.push_back(Row(run_figures[f]->label, values));
  }
  const std::vector<const TargetFigure*> target_figures = SweptTargetFigures();
  const std::size_t targets = variant.runs.empty() ? 0 : variant.runs.front().targets.size();
  for (std::size_t t = 0; t < targets; ++t) {
    const std::string& name = variant.runs.front().targets[t].name;
    for (std::size_t f = 0; f < target_figures.size(); ++f) {
      std::vector<double> values;
      for (const RunFigures& run : variant.runs) {
        if (t < run.targets.size() && f < run.targets[t].values.size())
          values.push_back(static_cast<double>(run.targets[t].values[f]));
      }
      rows.push_back(Row(std::string(target_figures[f]->name) + " " + name, values));
    }
    std::vector<double> destroyed;
    for (const RunFigures& run : variant.runs) {
      if (t < run.targets.size() && run.targets[t].destroyed_at)
        destroyed.push_back(*run.targets[t].destroyed_at);
    }
    rows.push_back(Row("destroyed " + name + " (s)", destroyed));
  }
  return rows;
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
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return true;
  }
  for (const std::string& prefix : prefixes) known.push_back(prefix + "TARGET");
  std::string list;
  for (const std::string& figure : known) list.append(list.empty() ? "" : ", ").append(figure);
  error = "--rank " + rank + ": not a figure of the sweep's table" + DidYouMean(NearestKey(name, known)) +
          " (figures: " + list + ", destroyed TARGET (s))";
  return false;
}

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
      if (row->count > 0) key.figure = figure.low ? -row->mean : row->mean;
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
  std::vector<std::size_t> order(variants.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (keys[a].pass_rate != keys[b].pass_rate) return keys[a].pass_rate > keys[b].pass_rate;
    if (keys[a].figure.has_value() != keys[b].figure.has_value()) return keys[a].figure.has_value();
    return keys[a].figure && *keys[a].figure > *keys[b].figure;
  });
  std::vector<VariantRuns> ranked;
  for (const std::size_t i : order) ranked.push_back(std::move(variants[i]));
  variants = std::move(ranked);
  return true;
}

void WriteSweepTable(std::ostream& out, const std::vector<VariantRuns>& variants) {
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const VariantRuns& variant = variants[v];
    out << (v == 0 ? "" : "\n") << "variant " << v + 1 << ": " << Label(variant) << " ("
        << variant.runs.size() << (variant.runs.size() == 1 ? " run" : " runs") << ", seeds "
        << Seeds(variant) << ")\n";
    if (!variant.passed.empty()) {
      const auto passed = std::count(variant.passed.begin(), variant.passed.end(), true);
      out << "  goals passed in " << passed << " of " << variant.passed.size() << " runs\n";
    }
    out << "  " << std::left << std::setw(28) << "" << std::right << std::setw(12) << "mean" << std::setw(12)
        << "min" << std::setw(12) << "max"
        << "\n";
    for (const FigureRow& row : TableRows(variant)) {
      out << "  " << std::left << std::setw(28) << row.name << std::right;
      if (row.count == 0) {
        out << std::setw(12) << "-"
            << "  (in no run)\n";
        continue;
      }
      out << std::setw(12) << Number(row.mean) << std::setw(12) << Number(row.min) << std::setw(12)
          << Number(row.max);
      if (row.count != variant.runs.size())
        out << "  (in " << row.count << " of " << variant.runs.size() << " runs)";
      out << "\n";
    }
  }
}

bool WriteTableFile(const std::string& path, const std::string& format,
                    const std::vector<VariantRuns>& variants, std::string& error) {
  std::ostringstream text;
  if (format == "csv") {
    text << "variant,settings,figure,runs,mean,min,max\n";
    for (std::size_t v = 0; v < variants.size(); ++v) {
      for (const FigureRow& row : TableRows(variants[v])) {
        text << v + 1 << "," << Csv(Label(variants[v])) << "," << Csv(row.name) << "," << row.count << ",";
        if (row.count > 0) text << Number(row.mean) << "," << Number(row.min) << "," << Number(row.max);
        if (row.count == 0) text << ",,";
        text << "\n";
      }
    }
  } else {
    nlohmann::json all = nlohmann::json::array();
    for (const VariantRuns& variant : variants) {
      nlohmann::json figures = nlohmann::json::object();
      for (const FigureRow& row : TableRows(variant)) {
        nlohmann::json f = {{"runs", row.count}, {"values", row.values}};
        if (row.count > 0) {
          f["mean"] = row.mean;
          f["min"] = row.min;
          f["max"] = row.max;
        }
        figures[row.name] = f;
      }
      nlohmann::json seeds = nlohmann::json::array();
      for (const RunFigures& run : variant.runs) seeds.push_back(run.seed);
      nlohmann::json entry = {{"settings", variant.settings}, {"seeds", seeds}, {"figures", figures}};
      if (!variant.passed.empty()) entry["goals_passed"] = variant.passed;
      all.push_back(entry);
    }
    text << JsonText(all, 2) << "\n";
  }
  if (WriteFileBytes(path, text.str(), error)) return true;
  error = path + ": cannot write the table";
  return false;
}

}  // namespace sandbox
