// Keys of a scene file that the reader never asked for: found at any depth of the objects the
// reader looked into, named by their path, with the nearest asked key as a hint.

#include "formats/scene_keys.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wpl::testing {
namespace {

using Json = nlohmann::json;
using Warnings = std::vector<std::string>;

TEST(SceneKeysTest, EveryUnaskedKeyIsNamedByItsPath) {
  sandbox::AskedKeys asked;
  for (const char* key : {"frames", "camera", "shots"}) asked.Note("", key);
  asked.Note("camera", "fov");
  asked.Note("camera", "lens");
  asked.Note("camera.lens", "focal");
  asked.Note("shots[0]", "frame");
  asked.Note("shots[1]", "frame");
  asked.Note("shots[1]", "direction");
  const Json scene = Json::parse(R"({"frames": 1, "framez": 2,
      "camera": {"fov": 1, "fvo": 2, "lens": {"focl": 3}},
      "shots": [{"frame": 0}, {"frame": 1, "diretion": [0, 0, 1]}]})");
  EXPECT_EQ(asked.Unknown(scene, "s.json"),
            (Warnings{"s.json: warning: camera.fvo: unknown key; did you mean \"fov\"?",
                      "s.json: warning: camera.lens.focl: unknown key; did you mean \"focal\"?",
                      "s.json: warning: framez: unknown key; did you mean \"frames\"?",
                      "s.json: warning: shots[1].diretion: unknown key; did you mean \"direction\"?"}));
}

TEST(SceneKeysTest, OnlyObjectsTheReaderLookedIntoAreSearched) {
  const struct {
    const char* what;
    const char* scene;
    Warnings warnings;
  } cases[] = {
      // The reader took the list but none of its entries: their keys are not known to be wrong.
      {"entries never read", R"({"geometry": [{"tpye": "box"}]})", {}},
      // A mistyped key's own value is not searched: one warning, not one per key inside it.
      {"inside an unknown key",
       R"({"geometry": [], "geomtry": {"zzz": 1, "yyy": 2}})",
       {"s.json: warning: geomtry: unknown key; did you mean \"geometry\"?"}},
      {"a root that is no object", R"([{"zzz": 1}])", {}},
      {"nothing unknown", R"({"geometry": []})", {}},
  };
  sandbox::AskedKeys asked;
  asked.Note("", "geometry");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(asked.Unknown(Json::parse(c.scene), "s.json"), c.warnings);
  }
}

TEST(SceneKeysTest, AReaderThatAskedNothingWarnsOfNothing) {
  const sandbox::AskedKeys asked;
  EXPECT_TRUE(asked.Unknown(Json::parse(R"({"zzz": 1})"), "s.json").empty());
}

}  // namespace
}  // namespace wpl::testing
