/*
 * Splits CSV text into rows of cells and picks one column by its header, taking the first row as
 * the header row.
 */
#include "csv_columns.h"

#include <algorithm>
#include <sstream>

namespace wpl::testing {

std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    // A row starts with one empty cell, so a blank line still gives one cell and "a,,b" gives
    // three.
    std::vector<std::string>& cells = rows.emplace_back(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      // Inside quotes a doubled quote stands for one: "a""b" reads as a"b, and the extra step
      // skips the second.
      if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        cells.emplace_back();
      } else {
        cells.back() += c;
      }
    }
  }
  return rows;
}

std::vector<std::string> ColumnOf(const std::string& csv, const std::string& name) {
  const std::vector<std::vector<std::string>> rows = CsvRows(csv);
  std::vector<std::string> column;
  if (rows.empty()) return column;
  const auto at = std::find(rows[0].begin(), rows[0].end(), name);
  if (at == rows[0].end()) return column;
  const std::size_t index = static_cast<std::size_t>(at - rows[0].begin());
  // A row too short to reach the column gives "?", which keeps cells aligned with rows.
  for (std::size_t r = 1; r < rows.size(); ++r)
    column.push_back(index < rows[r].size() ? rows[r][index] : "?");
  return column;
}

}  // namespace wpl::testing
