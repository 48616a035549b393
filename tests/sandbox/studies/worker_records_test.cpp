// A reply written as a record reads back field for field, whatever bytes its texts hold and
// whichever optional parts it has; a record cut short or marked wrongly is no reply.

#include "studies/worker_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace sandbox {
namespace {

// Builds a reply with every optional part present somewhere and absent elsewhere: a target with
// and without a destruction time, a goal with and without a value, a parameter with and without
// bounds. Both tests start from it, so a field added to the reply needs a telling value here and a
// comparison in ExpectSame.
RunReply FullReply() {
  RunReply reply;
  reply.code = 3;
  // The explicit length keeps the bytes after the zero; built from the bare literal, the string
  // would end after "summary\n", at 8 characters. The "12:" puts digits and a colon inside the
  // text, which a reader must not take for structure.
  reply.out = std::string("summary\n\0with a zero byte and 12:a length-like text", 50);
  reply.err = "warning: \xff not UTF-8\n";
  RunFigures figures;
  // The extremes of each integer type show up any narrowing or lost sign on the way through the
  // record.
  figures.seed = std::numeric_limits<std::uint32_t>::max();
  figures.values = {33, -1, std::numeric_limits<std::int64_t>::max(),
                    std::numeric_limits<std::int64_t>::min()};
  // Widening 1.716f gives a double slightly off 1.716, so a time written with only a few digits
  // would not read back equal.
  figures.targets = {{"crate", {80, 20}, static_cast<double>(1.716f), TargetRole::kFoe},
                     {"mirror", {0, 1000}, std::nullopt, TargetRole::kFriend},
                     {"post", {0, 0}, std::nullopt, TargetRole::kNeutral}};
  reply.figures = figures;
  // The margin 1.0 / 3 further down has no exact decimal form and survives only if written with
  // enough digits.
  reply.goals = {{"crate destroyed_by 2s", false, std::nullopt, "survived", 4294967295u,
                  "crate survived: 80 of 100 damage, last hit shot 6 at 1.716 s", -3.25},
                 {"explosions <= 40", true, 33.0, "33", 7, "", 7.0},
                 {"dps >= 0.1", true, 0.1, "0.1", 0, "", 1.0 / 3}};
  reply.params = {{"damage", "20", "integer", "damage points", SensibleBounds{1, 1000}, "1 to 1000"},
                  {"color", "255 255 64 32", "color", "", std::nullopt, ""},
                  {"thickness", "0.15000", "float", "world units", SensibleBounds{0.05, 1}, "0.05 to 1"}};
  reply.backup = "laser.txt.2027y01m05d_05_18_06";
  return reply;
}

// The ASSERT checks guard what follows them: sizes before indexing, presence before dereferencing.
// A failed one leaves only this function, and the calling test goes on.
void ExpectSame(const RunReply& a, const RunReply& b) {
  EXPECT_EQ(a.code, b.code);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, b.err);
  ASSERT_EQ(a.figures.has_value(), b.figures.has_value());
  if (a.figures) {
    EXPECT_EQ(a.figures->seed, b.figures->seed);
    EXPECT_EQ(a.figures->values, b.figures->values);
    ASSERT_EQ(a.figures->targets.size(), b.figures->targets.size());
    for (std::size_t i = 0; i < a.figures->targets.size(); ++i) {
      EXPECT_EQ(a.figures->targets[i].name, b.figures->targets[i].name);
      EXPECT_EQ(a.figures->targets[i].values, b.figures->targets[i].values);
      // Two empty optionals compare equal; an empty one never equals a held time, not even 0.
      EXPECT_EQ(a.figures->targets[i].destroyed_at, b.figures->targets[i].destroyed_at);  // exact
      EXPECT_EQ(a.figures->targets[i].role, b.figures->targets[i].role);
    }
  }
  ASSERT_EQ(a.goals.size(), b.goals.size());
  for (std::size_t i = 0; i < a.goals.size(); ++i) {
    EXPECT_EQ(a.goals[i].text, b.goals[i].text);
    EXPECT_EQ(a.goals[i].pass, b.goals[i].pass);
    EXPECT_EQ(a.goals[i].value, b.goals[i].value);  // exact
    EXPECT_EQ(a.goals[i].measured, b.goals[i].measured);
    EXPECT_EQ(a.goals[i].seed, b.goals[i].seed);
    EXPECT_EQ(a.goals[i].cause, b.goals[i].cause);
    EXPECT_EQ(a.goals[i].margin, b.goals[i].margin);  // to the last bit: the search compares them
  }
  ASSERT_EQ(a.params.size(), b.params.size());
  for (std::size_t i = 0; i < a.params.size(); ++i) {
    EXPECT_EQ(a.params[i].key, b.params[i].key);
    EXPECT_EQ(a.params[i].value, b.params[i].value);
    EXPECT_EQ(a.params[i].kind, b.params[i].kind);
    EXPECT_EQ(a.params[i].unit, b.params[i].unit);
    ASSERT_EQ(a.params[i].bounds.has_value(), b.params[i].bounds.has_value());
    if (a.params[i].bounds) {
      EXPECT_EQ(a.params[i].bounds->low, b.params[i].bounds->low);
      EXPECT_EQ(a.params[i].bounds->high, b.params[i].bounds->high);
    }
    EXPECT_EQ(a.params[i].range, b.params[i].range);
  }
  EXPECT_EQ(a.backup, b.backup);
}

TEST(WorkerRecordsTest, RepliesReadBackFieldForFieldOneAfterAnother) {
  RunReply bare;  // a run that crashed: no figures, nothing listed
  bare.code = -1;
  const std::vector<RunReply> replies = {FullReply(), bare, FullReply()};
  // Records are joined with nothing added between them, so each read must stop exactly where the
  // next record begins.
  std::string stream;
  for (const RunReply& reply : replies) stream += ReplyRecord(reply);
  RecordReader reader = RecordReader::FromText(stream);
  for (const RunReply& reply : replies) {
    // A fresh reply each time, so nothing left from the full record can show up in the bare one.
    RunReply read;
    ASSERT_TRUE(reader.Reply(read));
    ExpectSame(reply, read);
  }
  RunReply after;
  // With all three records consumed, the end of the text gives false, not an empty reply.
  EXPECT_FALSE(reader.Reply(after));
}

TEST(WorkerRecordsTest, ARecordCutShortOrWronglyMarkedIsNoReply) {
  const std::string record = ReplyRecord(FullReply());
  // The cuts leave nothing, a few leading bytes, half the record, and all but its last byte.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{3}, record.size() / 2, record.size() - 1}) {
    SCOPED_TRACE(cut);
    RecordReader reader = RecordReader::FromText(record.substr(0, cut));
    RunReply read;
    EXPECT_FALSE(reader.Reply(read));
  }
  RecordReader request = RecordReader::FromText(RequestRecord(1000, {"--seed=3"}));
  RunReply read;
  EXPECT_FALSE(request.Reply(read));  // a request where a reply was due
}

}  // namespace
}  // namespace sandbox
