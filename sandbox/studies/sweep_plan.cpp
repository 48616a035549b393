/*
 * Turns the texts of the seeds and sweep options into a plan, refusing malformed ones with a
 * message. PlanSweep reads the seeds first, because the limit on runs counts variants times seeds,
 * then multiplies the variants by one sweep at a time. After a false return the plan may be half
 * filled.
 */
#include "studies/sweep_plan.h"

#include <cerrno>
#include <cstdlib>

namespace sandbox {
namespace {

// Runs a sweep may ask for; more is a typing mistake.
constexpr std::size_t kMaxRuns = 100'000;

bool ParseSeed(const std::string& word, std::uint32_t& seed) {
  errno = 0;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(word.c_str(), &end, 10);
  // strtoull wraps a negative number and stops quietly at the first non-digit, so both are looked
  // for: "12x" leaves end at the x.
  if (word.empty() || word[0] == '-' || *end != '\0' || errno == ERANGE || n > UINT32_MAX) return false;
  seed = static_cast<std::uint32_t>(n);
  return true;
}

// Keeps empty parts, so "3,,5" gives three and an empty text gives one; the callers refuse them.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (std::size_t at; (at = text.find(separator, begin)) != std::string::npos; begin = at + 1) {
    parts.push_back(text.substr(begin, at - begin));
  }
  parts.push_back(text.substr(begin));
  return parts;
}

}  // namespace

bool ParseSeeds(const std::string& text, std::vector<std::uint32_t>& seeds, std::string& error) {
  seeds.clear();
  const std::size_t dots = text.find("..");
  if (dots != std::string::npos) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // The order is tested before the subtraction, which is unsigned and would wrap.
    if (!ParseSeed(text.substr(0, dots), first) || !ParseSeed(text.substr(dots + 2), last) || last < first ||
        last - first >= kMaxRuns) {
      error = "--seeds: expected FIRST..LAST with FIRST <= LAST (at most " + std::to_string(kMaxRuns) +
              " seeds), found '" + text + "'";
      return false;
    }
    // The counter is 64 bits wide: a 32-bit one would wrap to 0 after 4294967295 and never end.
    for (std::uint64_t seed = first; seed <= last; ++seed) seeds.push_back(static_cast<std::uint32_t>(seed));
    return true;
  }
  for (const std::string& word : Split(text, ',')) {
    std::uint32_t seed = 0;
    if (!ParseSeed(word, seed)) {
      error = "--seeds: bad seed '" + word + "' (0 to 4294967295)";
      return false;
    }
    seeds.push_back(seed);
  }
  return true;
}

bool PlanSweep(const std::string& seeds, const std::vector<std::string>& sweeps, SweepPlan& plan,
               std::string& error) {
  plan = SweepPlan{};
  if (!seeds.empty() && !ParseSeeds(seeds, plan.seeds, error)) return false;
  // The product grows from this one empty variant; from an empty list it would stay empty.
  plan.variants = {{}};
  for (const std::string& sweep : sweeps) {
    const std::size_t eq = sweep.find('=');
    const std::string key = sweep.substr(0, eq);
    if (eq == std::string::npos || key.empty()) {
      error = "--sweep: expected key=v1,v2,..., found '" + sweep + "'";
      return false;
    }
    std::vector<std::vector<std::string>> product;
    for (const std::vector<std::string>& variant : plan.variants) {
      for (const std::string& value : Split(sweep.substr(eq + 1), ',')) {
        if (value.empty()) {
          error = "--sweep: empty value in '" + sweep + "'";
          return false;
        }
        product.push_back(variant);
        product.back().push_back(key + "=" + value);
      }
    }
    plan.variants = std::move(product);
    // Tested after each sweep, before the next can multiply the list further; without seeds a
    // variant counts as one run.
    if (plan.variants.size() * std::max<std::size_t>(1, plan.seeds.size()) > kMaxRuns) {
      error = "--sweep: more than " + std::to_string(kMaxRuns) + " runs";
      return false;
    }
  }
  return true;
}

}  // namespace sandbox
