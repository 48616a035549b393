// The beams' index by id: the run's ids in a window, a loaded game's apart, and the places of
// the beams still followed right after the window's dead front is dropped.

#include "run/beam_index.h"

#include <gtest/gtest.h>

namespace wpl::testing {
namespace {

using sandbox::BeamIndex;

TEST(BeamIndexTest, ALoadedGamesBeamsAndTheRunsAreFoundApart) {
  BeamIndex index;
  index.Add(40, 0);  // a loaded game's, before the run starts
  index.Add(7, 1);
  index.Start(100);
  index.Add(100, 2);
  index.Add(103, 3);
  index.Add(12, 4);  // an id below the window: kept apart too
  const struct {
    std::uint32_t id;
    std::int32_t place;
  } cases[] = {{40, 0},
               {7, 1},
               {100, 2},
               {103, 3},
               {12, 4},
               {101, BeamIndex::kNoPlace},
               {104, BeamIndex::kNoPlace},
               {41, BeamIndex::kNoPlace}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(index.PlaceOf(c.id), c.place);
  }
  EXPECT_EQ(index.EntryOf(104), nullptr);
  EXPECT_EQ(index.EntryOf(41), nullptr);
}

TEST(BeamIndexTest, NoIdsHandedOutYetKeepsEveryBeamApart) {
  BeamIndex index;
  index.Start(0);
  index.Add(5, 9);
  EXPECT_EQ(index.PlaceOf(5), 9);
}

TEST(BeamIndexTest, DroppingTheDeadFrontKeepsEveryOtherBeamsPlace) {
  BeamIndex index;
  index.Start(1);
  constexpr std::uint32_t kBeams = 5000;
  for (std::uint32_t id = 1; id <= kBeams; ++id) index.Add(id, static_cast<std::int32_t>(id * 2));
  // Let go of the first 3000 and of every third after: the front goes, the holes stay.
  for (std::uint32_t id = 1; id <= kBeams; ++id) {
    if (id <= 3000 || id % 3 == 0) *index.EntryOf(id) = BeamIndex::kNoPlace;
  }
  index.DropDeadFront();
  index.Add(kBeams + 1, 77);  // a new beam after the drop
  for (std::uint32_t id = 1; id <= kBeams; ++id) {
    const bool followed = id > 3000 && id % 3 != 0;
    ASSERT_EQ(index.PlaceOf(id), followed ? static_cast<std::int32_t>(id * 2) : BeamIndex::kNoPlace) << id;
  }
  EXPECT_EQ(index.PlaceOf(kBeams + 1), 77);
  EXPECT_EQ(index.EntryOf(2000), nullptr);  // dropped: no entry left
}

}  // namespace
}  // namespace wpl::testing
