#include "fade_cells.h"

std::uint32_t FadeCells::FadeSlowly(std::uint32_t packed, double base, float exponent, FadePowerTable& table,
                                    bool on_alpha) {
  const std::uint32_t faded = FadeByPower(packed, base, exponent, table, on_alpha);
  const std::uint32_t kept = on_alpha ? kRgb : kAlpha;
  if (packed != packed_ || std::bit_cast<std::uint32_t>(exponent) != exponent_bits_ || kept != kept_)
    Empty(packed, exponent, kept);
  const double at = base * static_cast<double>(kCells);
  if (!(at >= 0.0 && at < static_cast<double>(kCells + 1))) return faded;
  const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(at));
  if (cells_[index] == Unknown()) cells_[index] = Settle(index, table, on_alpha);
  return faded;
}

void FadeCells::Empty(std::uint32_t packed, float exponent, std::uint32_t kept) {
  packed_ = packed;
  exponent_bits_ = std::bit_cast<std::uint32_t>(exponent);
  kept_ = kept;
  const std::uint32_t unknown = Unknown();
  for (std::uint32_t& cell : cells_) cell = unknown;
}

// std::pow(base, exponent) for every base of the cell lies between the lowest and the highest of
// the bounds at its two ends, the true power being monotonic in the base and each bound holding
// pow's own error; the fade is monotonic in the power, so equal colors at both extremes hold for
// the whole cell.
std::uint32_t FadeCells::Settle(std::size_t index, FadePowerTable& table, bool on_alpha) const {
  const double low_end = static_cast<double>(index) / static_cast<double>(kCells);  // exact
  const double high_end = static_cast<double>(index + 1) / static_cast<double>(kCells);
  float lo[2];
  float hi[2];
  if (!table.Bounds(low_end, &lo[0], &hi[0]) || !table.Bounds(high_end, &lo[1], &hi[1])) return Unsettled();
  const float least = lo[0] < lo[1] ? lo[0] : lo[1];  // all finite: Bounds says so
  const float most = hi[0] > hi[1] ? hi[0] : hi[1];
  const std::uint32_t faded = ColorFade(packed_, least, on_alpha);
  return faded == ColorFade(packed_, most, on_alpha) ? faded : Unsettled();
}
