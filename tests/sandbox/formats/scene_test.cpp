// Scene files: the examples parse, and every error names its field.

#include "formats/scene.h"

#include <gtest/gtest.h>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

TEST(SceneTest, ExamplesParse) {
  for (const char* name : {"room.json", "storm.json"}) {
    const sandbox::Scene scene = sandbox::ParseScene(ReadFileBytes(ExamplePath(name)), name);
    EXPECT_FALSE(scene.shots.empty()) << name;
    EXPECT_FALSE(scene.geometry.empty()) << name;
  }
}

TEST(SceneTest, ShotFromOriginAndDirectionMakesAMuzzleFrame) {
  const sandbox::Scene scene = sandbox::ParseScene(
      R"({"shooters":[{"name":"g","position":[1,2,3]}],
          "shots":[{"frame":4,"shooter":"g","direction":[0,0,2],"damage_scale":0.5}]})",
      "s.json");
  ASSERT_EQ(scene.shots.size(), 1u);
  const sandbox::Shot& shot = scene.shots[0];
  EXPECT_EQ(shot.frame, 4);
  EXPECT_EQ(shot.shooter, 0);
  EXPECT_EQ(shot.damage_scale, 0.5f);
  EXPECT_EQ(shot.muzzle[10], 1.0f);  // row 2: the unit direction
  EXPECT_EQ(shot.muzzle[12], 1.0f);  // row 3: the shooter's position
  EXPECT_EQ(shot.muzzle[14], 3.0f);
}

TEST(SceneTest, ErrorsNameTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([1])", "s.json: expected a JSON object at the top"},
      {R"({"frames":"many"})", "s.json: frames: expected an integer"},
      {R"({"frames":0})", "s.json: frames: value out of range"},
      {R"({"seed":-1})", "s.json: seed: value out of range"},
      {R"({"fly_effects":1})", "s.json: fly_effects: expected true or false"},
      {R"({"camera":{"position":[0,1]}})", "s.json: camera.position: expected an array of 3 numbers"},
      {R"({"geometry":[{"type":"box","min":[0,0,0],"max":[1,"x",1]}]})",
       "s.json: geometry[0].max[1]: expected a number"},
      {R"({"geometry":[{"type":"sphere"}]})", "s.json: geometry[0].type: expected"},
      {R"({"geometry":[{"type":"plane","normal":[0,0,0],"offset":0}]})",
       "s.json: geometry[0].normal: must not be zero"},
      {R"({"geometry":[{"type":"box","min":[0,0,0],"max":[1,1,1],"surface_flags":300}]})",
       "s.json: geometry[0].surface_flags: value out of range"},
      {R"({"targets":[{"position":[0,0,0],"health":1.5}]})",
       "s.json: targets[0].health: expected an integer"},
      {R"({"shots":[{"frame":0,"origin":[0,0,0],"direction":[0,0,1]},{"frame":1.5}]})",
       "s.json: shots[1].frame: expected an integer"},
      {R"({"frames":10,"shots":[{"frame":10,"origin":[0,0,0],"direction":[0,0,1]}]})",
       "s.json: shots[0].frame: value out of range"},
      {R"({"shots":[{"frame":0,"shooter":"nobody","direction":[0,0,1]}]})",
       "s.json: shots[0].shooter: no shooter"},
      {R"({"shots":[{"frame":0,"origin":[0,0,0]}]})", "s.json: shots[0].direction: required"},
      {R"({"shots":[{"frame":0,"muzzle":[1,2,3]}]})",
       "s.json: shots[0].muzzle: expected an array of 16 numbers"},
      {R"({"frames": )", "s.json: not valid JSON"},
      // Required fields that are missing, and numbers no double holds, are errors, not aborts.
      {R"({"frames":1e400})", "s.json: not valid JSON"},
      {R"({"shots":[{"origin":[0,0,0],"direction":[0,0,1]}]})", "s.json: shots[0].frame: required"},
      {R"({"geometry":[{"min":[0,0,0],"max":[1,1,1]}]})", "s.json: geometry[0].type: required"},
      {R"({"geometry":[{"type":"box","min":[0,0,0]}]})", "s.json: geometry[0].max: required"},
      {R"({"targets":[{"box":{"min":[0,0,0]}}]})", "s.json: targets[0].position: required"},
      {R"({"shooters":[{"position":[0,0,0]}]})", "s.json: shooters[0].name: required"},
      {R"({"entity_cap":1000000000})", "s.json: entity_cap: value out of range"},
  };
  for (const auto& [text, message] : cases) {
    try {
      sandbox::ParseScene(text, "s.json");
      ADD_FAILURE() << text << " was accepted";
    } catch (const sandbox::SceneError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << text << " gave " << e.what();
    }
  }
}

}  // namespace
}  // namespace wpl::testing
