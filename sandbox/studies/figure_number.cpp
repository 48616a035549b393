/*
 * Rounds first and prints afterwards, so -0.0004 reads "0" and not "-0".
 */
#include "studies/figure_number.h"

#include <cmath>
#include <cstdio>

namespace sandbox {

double RoundedFigure(double value) {
  const double scale = std::pow(10.0, kFigureDecimals);
  const double rounded = std::round(value * scale) / scale;
  return rounded == 0 ? 0.0 : rounded;  // no "-0"
}

std::string FigureNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", kFigureDecimals, RoundedFigure(value));
  std::string number = text;
  // Without a point there are no decimals to strip; with one, the stripping stops there, so
  // 100.000 becomes "100".
  if (number.find('.') == std::string::npos) return number;  // inf, nan
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number;
}

}  // namespace sandbox
