#pragma once
// A fade's colors by cell of its base: ColorFade(packed, float(std::pow(base, exponent)), on_alpha)
// looked up for a base in [0, 1 + 1/kCells), where the power's bounds prove that the whole cell
// gives one color; any other base, or a cell not settled, is faded as FadeByPower fades it.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "fade_power.h"

class FadeCells {
 public:
  static constexpr int kCellBits = 13;
  static constexpr std::size_t kCells = std::size_t{1} << kCellBits;  // cells of [0, 1); one more for 1

  // The fade of packed by std::pow(base, exponent), always; the cells are for packed, exponent and
  // on_alpha alone, emptied when any of them changes.
  std::uint32_t Fade(std::uint32_t packed, double base, float exponent, FadePowerTable& table,
                     bool on_alpha) {
    const std::uint32_t kept = on_alpha ? kRgb : kAlpha;
    if (packed == packed_ && std::bit_cast<std::uint32_t>(exponent) == exponent_bits_ && kept == kept_)
        [[likely]] {
      const double at = base * static_cast<double>(kCells);
      if (at >= 0.0 && at < static_cast<double>(kCells + 1)) [[likely]] {  // not-a-number fails
        const std::uint32_t cell = cells_[static_cast<std::int32_t>(at)];
        if (((cell ^ packed) & kept) == 0) [[likely]]
          return cell;  // a settled cell: its kept components are packed's
      }
    }
    return FadeSlowly(packed, base, exponent, table, on_alpha);
  }

 private:
  static constexpr std::uint32_t kAlpha = 0xFF000000u;
  static constexpr std::uint32_t kRgb = 0x00FFFFFFu;

  // Faded by FadeByPower; the cells emptied for a new fade, and the base's cell settled if it can be.
  std::uint32_t FadeSlowly(std::uint32_t packed, double base, float exponent, FadePowerTable& table,
                           bool on_alpha);
  void Empty(std::uint32_t packed, float exponent, std::uint32_t kept);
  // The one color of cell index, or a marker that none settles it.
  std::uint32_t Settle(std::size_t index, FadePowerTable& table, bool on_alpha) const;

  // Markers differ from packed in a kept component, so no faded color is either.
  std::uint32_t Unknown() const { return packed_ ^ (kept_ & (0u - kept_)); }
  std::uint32_t Unsettled() const { return packed_ ^ ((kept_ & (0u - kept_)) << 1); }

  std::uint32_t packed_ = 0;
  std::uint32_t exponent_bits_ = 0;
  std::uint32_t kept_ = 0;  // 0 until the first fade: no key matches it
  std::uint32_t cells_[kCells + 1];
};
