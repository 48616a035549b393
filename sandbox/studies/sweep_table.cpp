#include "studies/sweep_table.h"

#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <sstream>

#include "formats/file_bytes.h"
#include "formats/json_text.h"
#include "run/figure_table.h"

namespace sandbox {
namespace {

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

void WriteSweepTable(std::ostream& out, const std::vector<VariantRuns>& variants) {
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const VariantRuns& variant = variants[v];
    out << (v == 0 ? "" : "\n") << "variant " << v + 1 << ": " << Label(variant) << " ("
        << variant.runs.size() << (variant.runs.size() == 1 ? " run" : " runs") << ", seeds "
        << Seeds(variant) << ")\n";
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
      all.push_back({{"settings", variant.settings}, {"seeds", seeds}, {"figures", figures}});
    }
    text << JsonText(all, 2) << "\n";
  }
  if (WriteFileBytes(path, text.str(), error)) return true;
  error = path + ": cannot write the table";
  return false;
}

}  // namespace sandbox
