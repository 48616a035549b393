// The "did you mean" hint: the closest known key by edits, case ignored, within the edits a
// typing mistake makes, and nothing for a key far from every known one.

#include "formats/nearest_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wpl::testing {
namespace {

TEST(NearestKeyTest, FindsTheKeyATypingMistakeWasMeantToBe) {
  const struct {
    const char* what;
    std::string key;
    std::vector<std::string> known;
    std::string nearest;
  } cases[] = {
      {"same key in other case", "VELOCITY", {"damage", "velocity"}, "velocity"},
      {"a letter dropped", "velocty", {"damage", "velocity"}, "velocity"},
      {"a letter added", "velocityy", {"velocity"}, "velocity"},
      {"a letter changed", "velosity", {"velocity"}, "velocity"},
      // Two swaps are two edits here, four by plain insertions and deletions: over the limit.
      {"neighbours swapped twice", "dmaaeg", {"damage"}, "damage"},
      {"the closer of two", "colr", {"count", "color"}, "color"},
      {"equally close: the first known", "sped", {"seed", "speed"}, "seed"},
      {"equally close, other order", "sped", {"speed", "seed"}, "speed"},
      {"long key: four edits of thirteen letters", "splaxx_radixx", {"splash_radius"}, "splash_radius"},
      {"long key: five edits are too many", "spxxxh_radxxs", {"splash_radius"}, ""},
      {"short key: two edits at most", "ab", {"xyz"}, ""},
      {"far from every key", "zzzzzzzzzz", {"frames", "seed"}, ""},
      {"lengths too far apart", "deflect", {"deflect_rnd"}, ""},
      {"no known keys", "seed", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sandbox::NearestKey(c.key, c.known), c.nearest);
  }
}

TEST(NearestKeyTest, DidYouMeanQuotesTheKeyOrSaysNothing) {
  EXPECT_EQ(sandbox::DidYouMean("velocity"), "; did you mean \"velocity\"?");
  EXPECT_EQ(sandbox::DidYouMean(""), "");
}

}  // namespace
}  // namespace wpl::testing
