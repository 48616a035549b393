// Values from the command line: read as module-file lines numbered by their place, all or
// nothing, and a value that would smuggle in lines of its own is refused.

#include "formats/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../_INCLUDE/zorObjClass.h"
#include "../../common/host_fixture.h"

namespace wpl::testing {
namespace {

// Hands its two fields to the parameter list by address, so a setting applied under a key lands in
// a member that the tests read directly.
class SettingsModule : public vexObjClass {
 public:
  SettingsModule() {
    AddParam(new vexParam("count", &count, -1));
    AddParam(new vexParam("speed", &speed, -1));
    Setup("settings", "", "original", nullptr);
  }
  void* ScalarDeletingDestructor(unsigned flags) override { return DestroySelf(this, flags); }

  // These defaults differ from the values that the refused cases try to set (count 3, 4 and 9,
  // speed 1), so a field still at its default shows that nothing was written.
  std::int32_t count = 1;
  float speed = 2.0f;
};

class SettingsTest : public HostTest {};

TEST_F(SettingsTest, EverySettingIsAppliedAsAModuleLine) {
  SettingsModule module;
  // The second setting has its key in upper case and spaces around the '=', yet must reach speed.
  // 0.5 is exact in binary, so the float can be compared with EXPECT_EQ.
  const sandbox::ModuleReadResult result = sandbox::ApplySettings(module, {"count=3", "SPEED = 0.5"});
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(module.count, 3);
  EXPECT_EQ(module.speed, 0.5f);
}

TEST_F(SettingsTest, NoSettingsChangeNothing) {
  SettingsModule module;
  const sandbox::ModuleReadResult result = sandbox::ApplySettings(module, {});
  EXPECT_TRUE(result.Ok());
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(result.changed, 0);
}

// Any error leaves every value as it was; messages carry the setting's place from 1.
TEST_F(SettingsTest, ABadSettingChangesNothingAndIsNamedByItsPlace) {
  SettingsModule module;
  // Two cases put a good count=3 before or between the bad settings: it must not be applied
  // either, as the error elsewhere in the list holds back the whole list.
  const struct {
    const char* what;
    std::vector<std::string> settings;
    std::vector<std::string> errors;
  } cases[] = {
      {"bad number", {"count=3", "speed=fast"}, {"--set:2: bad number 'fast' for speed"}},
      {"no '='", {"count 3"}, {"--set:1: malformed line, expected 'key = value'"}},
      {"line feed", {"count=3", "speed=1\ncount=9"}, {"--set:2: malformed setting, contains a line break"}},
      {"carriage return", {"count=3\r"}, {"--set:1: malformed setting, contains a line break"}},
      {"every line break is told",
       {"speed=1\n", "count=3", "\rcount=4"},
       {"--set:1: malformed setting, contains a line break",
        "--set:3: malformed setting, contains a line break"}},
  };
  // One module serves all the cases, so a value that slipped through in one would also show in
  // those after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sandbox::ModuleReadResult result = sandbox::ApplySettings(module, c.settings);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(module.count, 1);
    EXPECT_EQ(module.speed, 2.0f);
  }
}

TEST_F(SettingsTest, AnUnknownKeyIsAWarningNamedByItsPlace) {
  SettingsModule module;
  // The misspelt key does not hold back its neighbour: count=3 is applied, and the warning carries
  // place 2, counted over the whole list.
  const sandbox::ModuleReadResult result = sandbox::ApplySettings(module, {"count=3", "cuont=4"});
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(module.count, 3);
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_EQ(result.warnings[0], "--set:2: warning: unknown key 'cuont' ignored; did you mean \"count\"?");
}

}  // namespace
}  // namespace wpl::testing
