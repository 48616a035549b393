#include "fast_math.h"

#include <bit>
#include <cmath>

std::uint32_t RSqrtTable[1024];
std::uint32_t RSqrtFoldedTable[1024];

namespace {

constexpr std::uint32_t kMantissaTop10 = 0x007FE000u;
std::uint32_t g_rsqrt_table_built = 0;

#if !defined(_WIN32)
// Fills the table while the library loads, before anything can draw a beam. On Windows the DLL
// has no static constructors: its entry fills the table (fast_math_start.cpp does in programs).
const struct RSqrtTableInit {
  RSqrtTableInit() { BuildRSqrtTable(); }
} g_rsqrt_table_init;
#endif

}  // namespace

void BuildRSqrtTable() {
  if (g_rsqrt_table_built != 0) return;
  g_rsqrt_table_built = 1;
  for (std::uint32_t i = 0; i < 1024; ++i) {
    // Bit 9 of i is the lowest exponent bit: i < 512 covers [0.5, 1), the rest [1, 2).
    const float x = std::bit_cast<float>(0x3F000000u + (i << 14));
    const float y = static_cast<float>(1.0 / std::sqrt(static_cast<double>(x)));
    // At x = 1 the masked mantissa would be 0 and halve the result for powers of four.
    RSqrtTable[i] = (y == 1.0f) ? kMantissaTop10 : (std::bit_cast<std::uint32_t>(y) & kMantissaTop10);
    RSqrtFoldedTable[i] = RSqrtTable[i] | ((190u - (i >> 9)) << 23);
  }
}
