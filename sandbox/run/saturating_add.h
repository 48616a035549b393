#pragma once
// The one way a run's tallies add up: a total at either end of its range stays there instead of
// wrapping, so a storm of huge hits, or a saved game's counts near the ends, cannot overflow.

#include <concepts>
#include <limits>

namespace sandbox {

template <std::integral T>
constexpr T SaturatingAdd(T total, T amount) {
  if (amount > 0 && total > std::numeric_limits<T>::max() - amount) return std::numeric_limits<T>::max();
  if (amount < 0 && total < std::numeric_limits<T>::min() - amount) return std::numeric_limits<T>::min();
  return static_cast<T>(total + amount);
}

}  // namespace sandbox
