#pragma once
// The one number format of the studies' tables (a sweep's on the terminal, in CSV and JSON, and
// a comparison over seeds): at most three decimals, trailing zeros dropped, so a time in seconds
// reads to the millisecond (1.867) and a count as a count (33).

#include <string>

namespace sandbox {

constexpr int kFigureDecimals = 3;

// value rounded to kFigureDecimals, as the tables give it.
double RoundedFigure(double value);
// "33", "33.5", "1.867", "-0.25".
std::string FigureNumber(double value);

}  // namespace sandbox
