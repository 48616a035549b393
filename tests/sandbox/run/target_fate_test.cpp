// When each target was destroyed: the frame its health first fell to 0 or below, kept once
// known, and told in the report's words.

#include "run/target_fate.h"
#include "records/game_clock.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

namespace wpl::testing {
namespace {

using Fates = std::vector<int>;

// The run's clock reads time_per_frame as the decimal the scene wrote: a frame's time is the
// double nearest (frame + 1) x that decimal, whose shortest text is the decimal product.
TEST(GameClockTest, AFramesTimeIsTheDecimalProductOfTheScenesTimePerFrame) {
  const struct {
    int frame;
    float time_per_frame;
    const char* text;
  } cases[] = {
      {0, 0.033f, "0.033"},
      {22, 0.033f, "0.759"},
      {42, 0.033f, "1.419"},
      {149, 0.033f, "4.95"},
      {2, 0.1f, "0.3"},
      {9'999'999, 0.033f, "330000"},
      {0, 0.0f, "0"},
      {4, 1.0f / 60.0f, "0.08333334"},
      {0, 1e-30f, "1.0000000031710769e-30"},  // past the exact powers of ten: the float times the frames
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, sandbox::FrameSeconds(c.frame, c.time_per_frame)).ptr;
    EXPECT_EQ(std::string(text, end), c.text);
  }
}

std::vector<sandbox::TargetState> Healths(const std::vector<std::int32_t>& healths) {
  std::vector<sandbox::TargetState> targets(healths.size());
  for (std::size_t i = 0; i < healths.size(); ++i) targets[i].health = healths[i];
  return targets;
}

TEST(TargetFateTest, ATargetIsDestroyedInTheFrameItsHealthFirstFell) {
  sandbox::TargetFates fates;
  // Observed before frames 10, 11 and 12 run and once after frame 12.
  fates.Observe(Healths({100, 100, 100}), 10);
  fates.Observe(Healths({100, 0, 100}), 11);    // fell during frame 10
  fates.Observe(Healths({100, 50, -5}), 12);    // health back up: still destroyed in frame 10
  fates.Observe(Healths({100, -20, -30}), 13);  // a later fall does not move it
  EXPECT_EQ(fates.DestroyedIn(), (Fates{sandbox::kSurvived, 10, 11}));
}

TEST(TargetFateTest, ATargetAtZeroWhenTheRunBeganWasDestroyedBeforeIt) {
  sandbox::TargetFates fates;
  // A run that goes on from a saved game begins at its frame.
  fates.Observe(Healths({0, -3, 1}), 100);
  fates.Observe(Healths({0, -3, 0}), 101);
  EXPECT_EQ(fates.DestroyedIn(), (Fates{sandbox::kDestroyedBeforeRun, sandbox::kDestroyedBeforeRun, 100}));
}

TEST(TargetFateTest, NoObservationKnowsNoTarget) {
  EXPECT_TRUE(sandbox::TargetFates().DestroyedIn().empty());
}

TEST(TargetFateTest, FatesAreToldAsTheReportSaysThem) {
  const struct {
    int destroyed_in;
    float time_per_frame;
    int first_frame;
    const char* text;
  } cases[] = {
      {sandbox::kSurvived, 0.033f, 0, "survived"},
      {sandbox::kDestroyedBeforeRun, 0.033f, 100, "destroyed before frame 100"},
      {-7, 0.033f, 0, "survived"},
      // The damage lands during the frame: the time at its end.
      {0, 0.033f, 0, "destroyed in frame 0 (0.033 s)"},
      {42, 0.033f, 0, "destroyed in frame 42 (1.419 s)"},
      {9, 0.5f, 3, "destroyed in frame 9 (5 s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sandbox::FateText(c.destroyed_in, c.time_per_frame, c.first_frame), c.text);
  }
}

TEST(TargetFateTest, ATargetIsNamedOrNumbered) {
  sandbox::TargetState target;
  target.id = 7;
  EXPECT_EQ(sandbox::TargetLabel(target), "#7");
  target.name = "crate";
  EXPECT_EQ(sandbox::TargetLabel(target), "crate");
}

}  // namespace
}  // namespace wpl::testing
