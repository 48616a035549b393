// Random source: a 64-bit linear congruential generator, so the whole state fits a saved game
// and one seed gives one sequence on every build.

#include "host_api.h"

namespace host {
namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;

std::uint64_t g_state = 1;
std::uint64_t g_draws = 0;
}  // namespace

void SeedRandom(std::uint32_t seed) {
  g_state = seed;
  g_draws = 0;
}

std::uint64_t GetRandomState() {
  return g_state;
}
void SetRandomState(std::uint64_t state) {
  g_state = state;
}
std::uint64_t RandomDraws() {
  return g_draws;
}

}  // namespace host

extern "C" std::uint32_t vexRandom_Rand() {
  host::g_state = host::g_state * host::kMultiplier + host::kIncrement;
  ++host::g_draws;
  // The high bits of an LCG are the well-mixed ones.
  return static_cast<std::uint32_t>(host::g_state >> 49) & 0x7FFFu;
}
