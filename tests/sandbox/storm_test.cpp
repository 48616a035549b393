// A splitting storm (splitting 8, deflects 10) runs to its end within the entity cap.

#include <gtest/gtest.h>

#include "../common/host_fixture.h"
#include "sandbox_run.h"

namespace wpl::testing {
namespace {

class StormTest : public HostTest {};

TEST_F(StormTest, StaysWithinTheEntityCap) {
  sandbox::Options options = BaseOptions();
  options.scene_path = ExamplePath("storm.json");
  options.frames = 90;
  const SandboxResult run = RunInProcess(options);
  ASSERT_EQ(run.code, sandbox::kExitOk) << run.err;
  EXPECT_EQ(SummaryFigure(run.out, "frames run"), 90);
  const long long cap = SummaryFigure(run.out, "cap");
  EXPECT_EQ(cap, 2000);
  // A quiet run would meet this limit without testing it. The next two checks rule that out: more
  // than 1000 beams must be live at once and more than 2000 must come from splitting over the 90
  // frames.
  EXPECT_LE(SummaryFigure(run.out, "peak entities"), cap);
  EXPECT_GT(SummaryFigure(run.out, "peak live beams"), 1000) << "no storm: " << run.out;
  EXPECT_GT(SummaryFigure(run.out, "beams by splitting"), 2000);
  // The count must be back at zero even after so heavy a run.
  EXPECT_EQ(SummaryFigure(run.out, "live tracked blocks"), 0);
}

}  // namespace
}  // namespace wpl::testing
