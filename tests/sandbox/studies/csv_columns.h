#pragma once
// Reads a CSV table as the sweep writes it, for the tests of its files.

#include <string>
#include <vector>

namespace wpl::testing {

// The cells of each line, quotes undone.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv);
// The column of that name, one cell per row after the header; empty when there is none.
std::vector<std::string> ColumnOf(const std::string& csv, const std::string& name);

}  // namespace wpl::testing
