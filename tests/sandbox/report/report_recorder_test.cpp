// The report's recorder: past its budget it keeps every Nth frame from the first, and the last.

#include "report/report_recorder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../../common/host_fixture.h"
#include "run/scene_entities.h"

namespace wpl::testing {
namespace {

class ReportRecorderTest : public HostTest {
 protected:
  // Runs frames first..first+count-1 with `beams` entities moving, recording each.
  sandbox::ReportRecording Record(int first, int count, int beams, std::size_t budget) {
    host::ResetWorld();
    std::vector<zorEntityRef*> entities;
    for (int i = 0; i < beams; ++i) entities.push_back(zorWorld_CreateEntity(0x10000, 44, 0));
    sandbox::ReportRecorder recorder(entities_, first + count - 1, 0.033f, budget);
    for (int frame = first; frame < first + count; ++frame) {
      for (std::size_t i = 0; i < entities.size(); ++i) {
        entities[i]->position = {static_cast<float>(frame) * 0.25f, static_cast<float>(i), -1.5f};
      }
      recorder.EndFrame(frame);
    }
    return recorder.Finish();
  }

  sandbox::SceneEntities entities_;  // no scene entities: every entity is a beam
};

TEST_F(ReportRecorderTest, PastTheBudgetKeepsEveryNthFrameFromTheFirstAndTheLast) {
  struct Case {
    int first;
    int count;
    int beams;
    std::size_t budget;
  };
  const Case cases[] = {
      {0, 150, 5, 1 << 20},  // fits: every frame
      {0, 150, 5, 4000},    {60, 90, 5, 4000}, {0, 1000, 20, 20000},
      {7, 3, 2, 1 << 20},   {0, 1, 3, 10},  // one frame over the budget on its own
      {0, 500, 50, 10},                     // every frame over the budget: the first and the last are left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("first " + std::to_string(c.first) + ", " + std::to_string(c.count) + " frames, budget " +
                 std::to_string(c.budget));
    const sandbox::ReportRecording rec = Record(c.first, c.count, c.beams, c.budget);
    ASSERT_FALSE(rec.frames.empty());
    EXPECT_EQ(rec.first_frame, c.first);
    EXPECT_EQ(rec.frames_seen, c.count);
    EXPECT_EQ(rec.stride & (rec.stride - 1), 0) << "stride " << rec.stride << " is no power of two";
    const int last = c.first + c.count - 1;
    std::vector<int> want;
    for (int f = c.first; f <= last; f += rec.stride) want.push_back(f);
    if (want.back() != last) want.push_back(last);
    std::vector<int> got;
    for (const sandbox::RecordedFrame& f : rec.frames) got.push_back(f.frame);
    EXPECT_EQ(got, want);
    const std::size_t frame_bytes = rec.frames.back().json.size();
    if (rec.frames.size() > 2) {
      EXPECT_LE(rec.Bytes(), c.budget + frame_bytes);
    }
    if (c.budget >= (1 << 20)) {
      EXPECT_EQ(rec.stride, 1);
    }

    const nlohmann::json frame = nlohmann::json::parse(rec.frames.back().json);
    EXPECT_EQ(frame["f"], last);
    ASSERT_EQ(frame["b"].size(), 4u * static_cast<std::size_t>(c.beams));
    EXPECT_EQ(frame["b"][1], std::lround(last * 0.25 * sandbox::kReportScale));  // x of the first beam
    EXPECT_EQ(frame["b"][3], -1500);
  }
}

TEST_F(ReportRecorderTest, ThinningAFinishedRecordingKeepsItsLastFrame) {
  sandbox::ReportRecording rec = Record(3, 10, 1, 1 << 20);
  rec.Thin(4);
  std::vector<int> got;
  for (const sandbox::RecordedFrame& f : rec.frames) got.push_back(f.frame);
  EXPECT_EQ(got, (std::vector<int>{3, 7, 11, 12}));
  rec.Thin(2);  // never back to a finer stride
  EXPECT_EQ(rec.stride, 4);
  EXPECT_EQ(rec.frames.size(), 4u);
}

TEST_F(ReportRecorderTest, PositionsThatAreNotFiniteAreNull) {
  host::ResetWorld();
  zorEntityRef* beam = zorWorld_CreateEntity(0x10000, 44, 0);
  beam->position = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f};
  sandbox::ReportRecorder recorder(entities_, 0, 0.033f);
  recorder.EndFrame(0);
  const nlohmann::json frame = nlohmann::json::parse(recorder.Finish().frames.at(0).json);
  EXPECT_TRUE(frame["b"][1].is_null());
  EXPECT_TRUE(frame["b"][2].is_null());
  EXPECT_LE(frame["b"][3].get<double>(), 9.1e15);  // clamped to what a double holds exactly
}

// A reflection off the geometry names entity 0 at its point; one whose point was not found
// again names -1 at no point, so the page tells the two apart.
TEST_F(ReportRecorderTest, AnUntracedReflectionIsNoPointAndEntityMinusOne) {
  host::ResetWorld();
  sandbox::ReportRecorder recorder(entities_, 0, 0.033f);
  sandbox::BeamReflection traced;
  traced.beam = 11;
  traced.bounces = 2;
  traced.traced = true;
  traced.point = {1.0f, -2.0f, 0.5f};
  traced.surface.entity = nullptr;  // the geometry
  sandbox::BeamReflection untraced;
  untraced.beam = 12;
  untraced.bounces = 1;
  untraced.point = {4.0f, 5.0f, 6.0f};  // not found: not read
  recorder.OnReflection(traced);
  recorder.OnReflection(untraced);
  recorder.EndFrame(0);
  const nlohmann::json frame = nlohmann::json::parse(recorder.Finish().frames.at(0).json);
  const nlohmann::json expected =
      nlohmann::json::parse("[11, 2, 1000, -2000, 500, 0, 12, 1, null, null, null, -1]");
  EXPECT_EQ(frame["r"], expected) << frame.dump();
}

// A frame of more beams than one write of its numbers holds: every number in its place, none
// lost or run together where one write ends and the next starts.
TEST_F(ReportRecorderTest, AFrameOfManyBeamsHoldsEveryPosition) {
  host::ResetWorld();
  constexpr int kBeams = 3000;
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < kBeams; ++i) {
    zorEntityRef* beam = zorWorld_CreateEntity(0x10000, 44, 0);
    beam->position = {static_cast<float>(i) * 0.5f, -static_cast<float>(i) * 0.25f,
                      i % 7 == 0 ? std::numeric_limits<float>::infinity() : 123456.75f};
    ids.push_back(host::EntityId(beam));
  }
  sandbox::ReportRecorder recorder(entities_, 0, 0.033f);
  recorder.EndFrame(0);
  const nlohmann::json frame = nlohmann::json::parse(recorder.Finish().frames.at(0).json);
  const nlohmann::json& b = frame["b"];
  ASSERT_EQ(b.size(), static_cast<std::size_t>(kBeams) * 4);
  for (int i = 0; i < kBeams; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * 4;
    ASSERT_EQ(b[at].get<std::uint32_t>(), ids[static_cast<std::size_t>(i)]) << "beam " << i;
    EXPECT_EQ(b[at + 1].get<long long>(), i * 500) << "beam " << i;
    EXPECT_EQ(b[at + 2].get<long long>(), -i * 250) << "beam " << i;
    if (i % 7 == 0) {
      EXPECT_TRUE(b[at + 3].is_null()) << "beam " << i;
    } else {
      EXPECT_EQ(b[at + 3].get<long long>(), 123456750) << "beam " << i;
    }
  }
}

}  // namespace
}  // namespace wpl::testing
