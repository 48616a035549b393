// What changed in a run's inputs between two runs: a module file's keys in any case, the last
// line of a key counting; a scene's fields by their path, plain arrays as one value.

#include <gtest/gtest.h>

#include "../../common/host_fixture.h"
#include "studies/input_changes.h"

namespace wpl::testing {
namespace {

// Flattens each change to "file: key before -> now", so one vector comparison checks the fields,
// the count and the order of the changes.
std::vector<std::string> Lines(const std::vector<sandbox::InputChange>& changes) {
  std::vector<std::string> lines;
  for (const sandbox::InputChange& c : changes)
    lines.push_back(c.file + ": " + c.key + " " + c.before + " -> " + c.now);
  return lines;
}

TEST(InputChangesTest, EachKeyThatChangedWithItsOldAndNewValue) {
  struct Case {
    const char* name;
    const char* before;
    const char* now;
    std::vector<std::string> lines;
  };
  // The expected lines fix the order too: a key that is new comes before one that is gone, and
  // health comes before position although the scene text has position first. A commented-out key
  // counts as absent, so "// velocity = 3" becoming "velocity = 3" reads as (none) -> 3.
  const Case cases[] = {
      {"module",
       "module = wpLaser\ndamage = 20\ndeflects = 2\n",
       "module = wpLaser\nDamage = 45\ndeflects = 2\n",
       {"f: damage 20 -> 45"}},
      {"module, the last line counts", "damage = 20\n", "damage = 20\ndamage = 30\n", {"f: damage 20 -> 30"}},
      {"module, added and gone",
       "damage = 20\n// velocity = 3\n",
       "velocity = 3\n",
       {"f: velocity (none) -> 3", "f: damage 20 -> (none)"}},
      {"module, a comment only", "damage = 20\n", "// tuned\ndamage = 20\n", {}},
      {"scene",
       R"({"frames": 90, "targets": [{"name": "crate", "position": [4, 0, 6], "health": 100}]})",
       R"({"frames": 90, "targets": [{"name": "crate", "position": [5, 0, 6], "health": 50}]})",
       {"f: targets[0].health 100 -> 50", "f: targets[0].position [4,0,6] -> [5,0,6]"}},
      {"scene, a shot more",
       R"({"shots": [{"frame": 0}]})",
       R"({"shots": [{"frame": 0}, {"frame": 9}]})",
       {"f: shots[1].frame (none) -> 9"}},
      {"the same", "damage = 20\n", "damage = 20\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file g is the same on both sides, so a change wrongly reported for it would add a line
    // and fail every case.
    const sandbox::InputTexts before = {{"f", c.before}, {"g", "damage = 1\n"}};
    const sandbox::InputTexts now = {{"f", c.now}, {"g", "damage = 1\n"}};
    EXPECT_EQ(Lines(sandbox::InputChanges(before, now)), c.lines);
  }
}

TEST(InputChangesTest, TextsAreTheFilesOfThePathsKeptOrRead) {
  const TempDir dir;
  WriteFileBytes(dir.File("a.txt"), "damage = 7\n");
  // One path of each kind: "kept" already has a text and keeps it, a.txt is read from disk, and
  // the file "none" was never written, so it gets no entry. "dropped" has a text but is not among
  // the paths, so it goes.
  const sandbox::InputTexts texts = sandbox::WithInputs({{"kept", "as read before"}, {"dropped", "x"}},
                                                        {"kept", dir.File("a.txt"), dir.File("none")});
  EXPECT_EQ(texts, (sandbox::InputTexts{{"kept", "as read before"}, {dir.File("a.txt"), "damage = 7\n"}}));
}

}  // namespace
}  // namespace wpl::testing
