// Scene files: the examples parse, every error names its field, and a refused scene still tells
// its unknown keys.

#include "formats/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "../../../engine/vec3.h"

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// ParseScene throws SceneError for a scene it refuses, so an example that no longer parses ends
// the test with an uncaught exception. The two checks then catch an example that parses but has
// nothing to fire or nothing to hit.
TEST(SceneTest, ExamplesParse) {
  for (const char* name : {"room.json", "storm.json"}) {
    const sandbox::Scene scene = sandbox::ParseScene(ReadFileBytes(ExamplePath(name)), name);
    EXPECT_FALSE(scene.shots.empty()) << name;
    EXPECT_FALSE(scene.geometry.empty()) << name;
  }
}

// The first case leaves the role out and the next three spell each one, so both the default and
// the words are pinned. The refusals further down keep a mistyped word from quietly becoming the
// default foe.
TEST(SceneTest, ATargetsRoleIsFoeUnlessTheSceneSaysFriendOrNeutral) {
  const std::pair<const char*, sandbox::TargetRole> cases[] = {
      {R"({"targets":[{"position":[0,0,0]}]})", sandbox::TargetRole::kFoe},
      {R"({"targets":[{"position":[0,0,0],"role":"foe"}]})", sandbox::TargetRole::kFoe},
      {R"({"targets":[{"position":[0,0,0],"role":"friend"}]})", sandbox::TargetRole::kFriend},
      {R"({"targets":[{"position":[0,0,0],"role":"neutral"}]})", sandbox::TargetRole::kNeutral},
  };
  for (const auto& [text, role] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(sandbox::ParseScene(text, "s.json").targets.at(0).role, role);
  }
  // The two roles are read by index, so the order of the targets in room.json matters: a target
  // put before the crate or the mirror there breaks these lines.
  const sandbox::Scene room = sandbox::ParseScene(ReadFileBytes(ExamplePath("room.json")), "room.json");
  EXPECT_EQ(room.targets.at(0).role, sandbox::TargetRole::kFoe);     // the crate
  EXPECT_EQ(room.targets.at(1).role, sandbox::TargetRole::kFriend);  // the mirror
  // The two refusals differ in kind. A string that is no role gets the list of accepted words and
  // the nearest one as a hint, while a value that is no string gets the type message alone.
  const std::pair<const char*, const char*> refused[] = {
      {R"({"targets":[{"position":[0,0,0],"role":"freind"}]})",
       "s.json: targets[0].role: expected \"foe\", \"friend\" or \"neutral\", not \"freind\"; did you mean "
       "\"friend\"?"},
      {R"({"targets":[{"position":[0,0,0],"role":1}]})", "s.json: targets[0].role: expected a string"},
  };
  for (const auto& [text, error] : refused) {
    SCOPED_TRACE(text);
    // ADD_FAILURE neither throws nor returns, so a case that is wrongly accepted is reported and
    // the loop goes on to the next one. An exception of another type is not caught here and ends
    // the whole test.
    try {
      sandbox::ParseScene(text, "s.json");
      ADD_FAILURE() << "accepted";
    } catch (const sandbox::SceneError& e) {
      // The std::string makes this a comparison of contents. With a char pointer on both sides,
      // EXPECT_EQ would compare addresses.
      EXPECT_EQ(std::string(e.what()), error);
    }
  }
}

// The muzzle is 16 floats, four to a row, so row r and column c sit at index 4 * r + c. Index 10
// is row 2, column 2, and index 14 is row 3, column 2.
TEST(SceneTest, ShotFromOriginAndDirectionMakesAMuzzleFrame) {
  // The direction has length 2 on purpose: a frame that took it over as it stands would hold 2 at
  // index 10 instead of 1. The shot gives no origin, so its position can come only from the
  // shooter named g.
  const sandbox::Scene scene = sandbox::ParseScene(
      R"({"shooters":[{"name":"g","position":[1,2,3]}],
          "shots":[{"frame":4,"shooter":"g","direction":[0,0,2],"damage_scale":0.5}]})",
      "s.json");
  // This must be an ASSERT, as the next line takes the first shot and an empty list has none.
  ASSERT_EQ(scene.shots.size(), 1u);
  const sandbox::Shot& shot = scene.shots[0];
  EXPECT_EQ(shot.frame, 4);
  // The scene names the shooter by text, and the parsed shot holds its index in the list of
  // shooters, here 0 for g.
  EXPECT_EQ(shot.shooter, 0);
  // A float holds 0.5 exactly, so exact equality is right here; a value such as 0.1 would need
  // care with its type.
  EXPECT_EQ(shot.damage_scale, 0.5f);
  EXPECT_EQ(shot.muzzle[10], 1.0f);  // row 2: the unit direction
  EXPECT_EQ(shot.muzzle[12], 1.0f);  // row 3: the shooter's position
  EXPECT_EQ(shot.muzzle[14], 3.0f);
}

// A finite direction is a direction however long or short: its square may overflow or underflow
// a float, its frame may not. Rows 0-2 come out orthonormal, row 2 along the direction.
TEST(SceneTest, DirectionsOfAnyFiniteLengthMakeAUnitFrame) {
  // The squares leave the range of a float on both sides. 2e19 squared is 4e38, above the largest
  // float of about 3.4e38; 1e-23 squared is 1e-46, below the smallest positive one of about
  // 1.4e-45, and becomes 0. The literal -1e-45f itself rounds to that smallest magnitude.
  const D3DXVECTOR3 cases[] = {
      {-6.67e32f, 0.2f, 1.0f}, {3e38f, -3e38f, 3e38f}, {0.0f, 2e19f, 0.0f},
      {1e-23f, 0.0f, 0.0f},    {0.0f, 0.0f, -1e-45f},  {1e-30f, 2e-30f, -2e-30f},
  };
  for (const D3DXVECTOR3& d : cases) {
    SCOPED_TRACE(::testing::Message() << d.x << ", " << d.y << ", " << d.z);
    std::ostringstream v;
    // Nine significant digits bring any float back unchanged from its decimal text. The stream's
    // default of six could make the scene hold a slightly different direction from the one checked
    // below.
    v << std::setprecision(9) << "[" << d.x << "," << d.y << "," << d.z << "]";
    // The same vector serves as the shot's direction, the camera's direction and a plane's normal,
    // so a refusal in any of the three fails the case. Only the shot's frame is measured
    // afterwards.
    const std::string text = R"({"shots":[{"frame":0,"origin":[1,2,3],"direction":)" + v.str() +
                             R"(}],"camera":{"direction":)" + v.str() +
                             R"(},"geometry":[{"type":"plane","normal":)" + v.str() + R"(,"offset":1}]})";
    sandbox::Scene scene;
    try {
      scene = sandbox::ParseScene(text, "s.json");
    } catch (const sandbox::SceneError& e) {
      ADD_FAILURE() << e.what();
      // A refused scene was never assigned, so there is no shot to measure; the remaining
      // directions are still tried.
      continue;
    }
    const std::array<float, 16>& m = scene.shots.at(0).muzzle;
    // One plain message stands for the whole case here. Without this check, a NaN would fail the
    // comparisons below one after another and hide the cause.
    if (!std::all_of(m.begin(), m.end(), [](float value) { return std::isfinite(value); })) {
      ADD_FAILURE() << "the muzzle frame is not finite";
      continue;
    }
    // The fourth element of each row is left out, so the dot products below cover only the x, y
    // and z parts.
    const auto row = [&m](int i) { return D3DXVECTOR3{m[4 * i], m[4 * i + 1], m[4 * i + 2]}; };
    // The step (i + 1) % 3 pairs rows 0 and 1, 1 and 2, then 2 and 0, which is every pair. The dot
    // product of a row with itself is its squared length, so the tolerance applies to the square.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(vec3::Dot(row(i), row(i)), 1.0f, 1e-6f) << "row " << i;
      EXPECT_NEAR(vec3::Dot(row(i), row((i + 1) % 3)), 0.0f, 1e-6f) << "rows " << i << " and the next";
    }
    // Row 2 points the way of the direction: each component's sign and share of the largest.
    const double largest = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    // Dividing by the largest component compares directions without squaring d, which would
    // overflow or underflow in the test itself. For (1e-30, 2e-30, -2e-30) the shares are 0.5, 1
    // and -1, and the unit row (1/3, 2/3, -2/3) has the same ones.
    const double big = std::max({std::fabs(row(2).x), std::fabs(row(2).y), std::fabs(row(2).z)});
    EXPECT_NEAR(row(2).x / big, d.x / largest, 1e-6);
    EXPECT_NEAR(row(2).y / big, d.y / largest, 1e-6);
    EXPECT_NEAR(row(2).z / big, d.z / largest, 1e-6);
    // An extreme direction must not disturb the position: this is the x of the origin [1,2,3].
    EXPECT_EQ(m[12], 1.0f);
  }
}

TEST(SceneTest, ErrorsNameTheField) {
  // Each message is only the beginning of the expected error. Some cases sit right on an edge:
  // with 10 frames a shot may fall in frames 0 to 9, so frame 10 is refused, and -0.0 equals zero,
  // so a vector of zeros with either sign has no direction.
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
      // A quad with nothing to hit: its corners at one point, or on one line.
      {R"({"geometry":[{"type":"quad","corners":[[1,2,3],[1,2,3],[1,2,3],[1,2,3]]}]})",
       "s.json: geometry[0].corners: the corners span no area"},
      {R"({"geometry":[{"type":"box","min":[0,0,0],"max":[1,1,1]},
                       {"type":"quad","corners":[[0,0,0],[1,1,1],[2,2,2],[3,3,3]]}]})",
       "s.json: geometry[1].corners: the corners span no area"},
      {R"({"shots":[{"frame":0,"origin":[0,0,0],"direction":[0,-0.0,0]}]})",
       "s.json: shots[0].direction: must not be zero"},
      {R"({"camera":{"direction":[-0.0,0,0]}})", "s.json: camera.direction: must not be zero"},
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
      // With a start position of 0, rfind can match only at the very beginning: it gives 0 if the
      // error starts with the message and npos otherwise. This leaves the end of an error free to
      // change, such as the list of types after "expected".
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << text << " gave " << e.what();
    }
  }
}

// The reader stops at the first fault, yet every unknown key is told, and a mistyped key whose
// meant key is missing from the refused field's object, or from one around it, is named in the error.
TEST(SceneTest, ARefusedSceneStillTellsItsUnknownKeysAndWhichMayExplainIt) {
  using Warnings = std::vector<std::string>;
  // The warnings are compared as whole lists, so their order counts: targets[0].box.mn comes
  // before targets[0].helth although helth is written first. In the case of the default, the
  // mistyped frmes leaves the scene at its default of 120 frames, so the shot at frame 200 falls
  // outside 0 to 119.
  const struct {
    const char* what;
    const char* text;
    std::string error;
    Warnings warnings;
  } cases[] = {
      {"a required key mistyped",
       R"({"shots":[{"frame":0,"origin":[0,0,0],"diretion":[0,0,1]}]})",
       "s.json: shots[0].direction: required without a muzzle; the unknown key shots[0].diretion may explain "
       "it: did you mean \"direction\"?",
       {"s.json: warning: shots[0].diretion: unknown key; did you mean \"direction\"?"}},
      {"a default that does not fit",
       R"({"frmes":300,"shots":[{"frame":200,"origin":[0,0,0],"direction":[0,0,1]}]})",
       "s.json: shots[0].frame: value out of range (0 to 119); the unknown key frmes may explain it: did you "
       "mean \"frames\"?",
       {"s.json: warning: frmes: unknown key; did you mean \"frames\"?"}},
      // Keys after the fault, and in objects never reached, are searched by their kind.
      {"keys the reader never reached",
       R"({"frames":0,"camra":{},"targets":[{"position":[0,0,0],"helth":3,"box":{"mn":[0,0,0]}}]})",
       "s.json: frames: value out of range (1 to 10000000)",
       {"s.json: warning: camra: unknown key; did you mean \"camera\"?",
        "s.json: warning: targets[0].box.mn: unknown key; did you mean \"min\"?",
        "s.json: warning: targets[0].helth: unknown key; did you mean \"health\"?"}},
      {"an unknown key elsewhere explains nothing",
       R"({"targets":[{"position":[0,0,0],"bx":{}}],"shots":[{"frame":0,"origin":[0,0,0]}]})",
       "s.json: shots[0].direction: required without a muzzle",
       {"s.json: warning: targets[0].bx: unknown key; did you mean \"box\"?"}},
      {"a meant key that is there explains nothing",
       R"({"shots":[{"frame":0,"shooter":"x","direction":[0,0,1],"shoter":"y"}]})",
       "s.json: shots[0].shooter: no shooter named \"x\"",
       {"s.json: warning: shots[0].shoter: unknown key; did you mean \"shooter\"?"}},
      {"a key beside a missing one",
       R"({"shooters":[{"name":"g","position":[0,0,0]}],
          "shots":[{"frame":0,"shoter":"g","direction":[0,0,1]}]})",
       "s.json: shots[0].origin: required without a shooter or muzzle; the unknown key shots[0].shoter may "
       "explain it: did you mean \"shooter\"?",
       {"s.json: warning: shots[0].shoter: unknown key; did you mean \"shooter\"?"}},
      {"a mistyped shooter's name",
       R"({"shooters":[{"name":"gunner","position":[0,0,0]}],
          "shots":[{"frame":0,"shooter":"gunnr","direction":[0,0,1]}]})",
       "s.json: shots[0].shooter: no shooter named \"gunnr\"; did you mean \"gunner\"?",
       {}},
      {"a module file given as the scene",
       "// *** Module autosave ***\nmodule = wpLaser\ndamage = 20\n",
       "s.json: a module file, not a scene: give it with -m (--module)",
       {}},
      {"not JSON, not a module file", "damage 20", "s.json: not valid JSON: ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      sandbox::ParseScene(c.text, "s.json");
      ADD_FAILURE() << "accepted";
    } catch (const sandbox::SceneError& e) {
      // An error that ends in a space is a beginning: the parser's own words follow.
      const std::string what = e.what();
      // A full error is compared whole, so a hint that is missing or one too many fails the case.
      // Calling back() needs a non-empty string, so each case must give an error.
      EXPECT_EQ(c.error.back() == ' ' ? what.substr(0, c.error.size()) : what, c.error);
      // A refused scene is never returned, so the exception itself carries the warnings.
      EXPECT_EQ(e.Warnings(), c.warnings);
    }
  }
}

// A scene that holds every key of every kind, refused at its last shot: no key is unknown, so the
// kinds' keys cover all the reader asks for.
TEST(SceneTest, ARefusedSceneOfEveryKeyHasNoUnknownKey) {
  // The shots use the different ways to place a muzzle, by shooter, by origin and direction, and
  // by a full matrix, so that all of those keys occur. A key newly added to the reader belongs in
  // this text too.
  const char* text = R"({"module":"m.txt","frames":5,"ticks_per_frame":33,"time_per_frame":0.033,"seed":1,
      "entity_cap":100,"fly_effects":true,"camera":{"position":[0,0,0],"direction":[0,0,1],"fov":60},
      "geometry":[{"type":"box","min":[0,0,0],"max":[1,1,1],"surface_flags":4,"material":1},
                  {"type":"plane","normal":[0,1,0],"offset":0},
                  {"type":"quad","corners":[[0,0,0],[1,0,0],[1,1,0],[0,1,0]]}],
      "targets":[{"name":"t","position":[0,0,0],"box":{"min":[0,0,0],"max":[1,1,1]},"reflective":true,"health":5,
                  "role":"friend"}],
      "shooters":[{"name":"s","position":[0,0,0],"timer_channel":1}],"expect":["t survives"],
      "shots":[{"frame":0,"shooter":"s","origin":[0,0,0],"direction":[0,0,1],"damage_scale":1},
               {"frame":1,"muzzle":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]},{"frame":9}]})";
  try {
    sandbox::ParseScene(text, "s.json");
    ADD_FAILURE() << "accepted";
  } catch (const sandbox::SceneError& e) {
    // The error ends at the range: with no unknown key in the scene there is nothing to offer as
    // an explanation.
    EXPECT_EQ(std::string(e.what()), "s.json: shots[2].frame: value out of range (0 to 4)");
    EXPECT_EQ(e.Warnings(), std::vector<std::string>{});
  }
  std::string accepted = text;
  // The 11 is the length of {"frame":9}, and the text must occur in the scene exactly so: if find
  // gave npos, replace would throw. Frame 2 lies within the 5 frames, and the new shot has an
  // origin and a direction.
  accepted.replace(accepted.find("{\"frame\":9}"), 11,
                   "{\"frame\":2,\"origin\":[0,0,0],\"direction\":[1,0,0]}");
  // On success the warnings come with the scene instead of the exception, so the same keys are
  // checked along both ways out of ParseScene.
  EXPECT_TRUE(sandbox::ParseScene(accepted, "s.json").warnings.empty());
}

}  // namespace
}  // namespace wpl::testing
