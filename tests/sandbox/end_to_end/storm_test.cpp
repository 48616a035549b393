// A splitting storm (splitting 8, deflects 10) runs to its end within the entity cap.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

class StormTest : public HostTest {};

TEST_F(StormTest, StaysWithinTheEntityCap) {
  sandbox::Options options = BaseOptions();
  options.run.scene_path = ExamplePath("storm.json");
  options.run.frames = 90;
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  EXPECT_EQ(SummaryFigure(run.out, "frames run"), 90);
  const long long cap = SummaryFigure(run.out, "cap");
  EXPECT_EQ(cap, 2000);
  EXPECT_LE(SummaryFigure(run.out, "peak entities"), cap);
  EXPECT_GT(SummaryFigure(run.out, "peak live beams"), 1000) << "no storm: " << run.out;
  EXPECT_GT(SummaryFigure(run.out, "beams by splitting"), 2000);
  EXPECT_EQ(SummaryFigure(run.out, "live tracked blocks"), 0);
}

// Beams stepped off a wall near a corner, or come to rest on a face, must not slip through it:
// every explosion of the storm stays inside the closed room (walls from -9 to 9, floor 0 to 8).
TEST_F(StormTest, NoBeamLeavesTheClosedRoom) {
  TempDir dir;
  sandbox::Options options = BaseOptions();
  options.run.scene_path = ExamplePath("storm.json");
  options.run.events_path = dir.File("events.jsonl");
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;

  std::istringstream lines(ReadFileBytes(options.run.events_path));
  std::string line;
  int explosions = 0;
  while (std::getline(lines, line)) {
    const auto event = nlohmann::json::parse(line);
    if (event["event"] != "explosion") continue;
    ++explosions;
    const auto& point = event["explosion"]["point"];
    for (int axis = 0; axis < 3; ++axis) {
      const float low = axis == 1 ? -0.01f : -9.01f;
      const float high = axis == 1 ? 8.01f : 9.01f;
      EXPECT_GE(point[axis].get<float>(), low) << line;
      EXPECT_LE(point[axis].get<float>(), high) << line;
    }
  }
  EXPECT_GT(explosions, 1000);
}

}  // namespace
}  // namespace wpl::testing
