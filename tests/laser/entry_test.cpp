// The plug-in as the engine sees it: loaded from disk, driven through the class table only.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "../../_INCLUDE/weapon_class.h"
#include "../common/host_fixture.h"
#include "../common/plugin_library.h"
#include "test_fly_effect.h"

namespace wpl::testing {
namespace {

// Runs a loaded plug-in library through its factory and class table, then checks what the host
// recorded: shader calls, console text, tagged memory blocks. The library is loaded once for the
// suite and shared by its tests, while the host fixture is set up again before each one. The
// lifecycle test depends on its order: register the effect, set the parameters, add references,
// fire, release, then tear down.
class PluginTest : public HostTest {
 protected:
  static void SetUpTestSuite() { plugin = new PluginLibrary; }
  static void TearDownTestSuite() {
    delete plugin;
    plugin = nullptr;
  }

  void SetUp() override {
    HostTest::SetUp();
    // A fatal failure here makes gtest skip the test body, so no test calls through a missing
    // factory.
    ASSERT_TRUE(plugin->Loaded()) << plugin->Error();
    ASSERT_NE(plugin->Factory(), nullptr) << plugin->Error();
  }

  static std::size_t PluginBlocks() {
    std::size_t count = 0;
    for (const auto& block : host::LiveBlocks()) {
      // Blocks are told apart by the file tag given to new, so objects tagged "tests/laser" are
      // not counted.
      if (block.file == "WEAPONS/wpLaser/wpLaser" || block.file.starts_with("_INCLUDE/")) ++count;
    }
    return count;
  }

  static void SetText(vexObjClass* cls, const char* key, const char* text) {
    vexParam* param = cls->GetParam(key);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(param, nullptr) << key;
    ASSERT_EQ(param->type, PARAM_STRING);
    std::strcpy(static_cast<char*>(param->data), text);
  }

  static PluginLibrary* plugin;
};

PluginLibrary* PluginTest::plugin = nullptr;

TEST_F(PluginTest, LoadingRegistersFlyEffectsOn) {
  const vexVariable* var = host::FindVar("g_FlyEffects");
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->type, PARAM_INT);
  EXPECT_EQ(var->int_value, 1);
}

TEST_F(PluginTest, EngineLifecycleCallsServicesInOrderAndLeavesNoBlock) {
  TestFlyEffect* sparks = new ("tests/laser", 1) TestFlyEffect;
  sparks->Setup("sparks", "", "", nullptr);
  host::RegisterClass("sparks", sparks);

  vexObjClass* cls = plugin->Factory()();
  ASSERT_NE(cls, nullptr);
  const auto blocks = host::LiveBlocks();
  EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [cls](const host::TrackedBlockInfo& b) {
    // The tag includes the line of the allocation, so moving it in the plug-in means changing 350
    // here and in the factory test.
    return b.block == cls && b.file == "WEAPONS/wpLaser/wpLaser" && b.line == 350;
  }));
  EXPECT_EQ(cls->Identify("weapon"), 1);

  cls->Setup("laser", "laser.mod", "wp_laser", nullptr);
  EXPECT_EQ(cls->Create(), 0);
  EXPECT_STREQ(cls->GetParam(0)->name, "alpha_beam");
  SetText(cls, "shader", "beam");
  SetText(cls, "dot_shader", "dot");
  // Registered as "sparks" in lower case, so the lookup has to ignore case.
  SetText(cls, "fly_effect", "SPARKS");

  cls->AddRef();
  // The second reference must load nothing: each name appears once in the console and the shader
  // calls stay at two.
  cls->AddRef();
  EXPECT_EQ(Console(), "\n  Creating object: 'laser'\n  Creating object: 'sparks'");
  ASSERT_EQ(host::ShaderCalls().size(), 2u);
  EXPECT_EQ(host::ShaderCalls()[0].kind, host::ShaderCallKind::Create);
  EXPECT_EQ(host::ShaderCalls()[0].name, "beam");
  EXPECT_EQ(host::ShaderCalls()[1].name, "dot");
  // One entry of 2 means a single AddRef, made after both shaders were created.
  EXPECT_EQ(sparks->add_ref_after_shader_calls, std::vector<std::size_t>{2});

  // Beams fired through the table get the fly effect.
  float frame[16] = {};
  frame[8] = 1.0f;
  zorEntityRef* beam = static_cast<vexWeaponClass*>(cls)->Fire(frame, 0, 1.0f);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(sparks->effects, std::vector<zorEntityRef*>{beam});

  // Two references become one, so nothing is destroyed until the next call.
  cls->Release();
  EXPECT_EQ(host::ShaderCalls().size(), 2u);
  cls->Release();
  ASSERT_EQ(host::ShaderCalls().size(), 4u);
  EXPECT_EQ(host::ShaderCalls()[2].kind, host::ShaderCallKind::Destroy);
  EXPECT_EQ(host::ShaderCalls()[2].name, "beam");
  EXPECT_EQ(host::ShaderCalls()[3].name, "dot");
  // The effect is released last, after two creations and two destructions.
  EXPECT_EQ(sparks->release_after_shader_calls, std::vector<std::size_t>{4});
  EXPECT_EQ(sparks->GetRefCount(), 0);
  EXPECT_EQ(host::LiveShaderCount(), 0u);

  host::ResetWorld();  // beams hold plain pointers to their class: they go first
  DestroyObject(cls);
  EXPECT_EQ(PluginBlocks(), 0u);
  // The registry was given a plain pointer to sparks, so it is emptied before the object goes.
  host::ClearRegistry();
  DestroyObject(sparks);
}

TEST_F(PluginTest, FactoryMakesANewClassEachCallAndNullWhenAllocationFails) {
  vexObjClass* first = plugin->Factory()();
  vexObjClass* second = plugin->Factory()();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  DestroyObject(first);
  DestroyObject(second);

  // Earlier failures are dropped so that the count of one below belongs to this factory call.
  host::ClearFailedAllocs();
  host::FailNthAllocation(1);
  EXPECT_EQ(plugin->Factory()(), nullptr);
  const auto failed = host::FailedAllocs();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].file, "WEAPONS/wpLaser/wpLaser");
  EXPECT_EQ(failed[0].line, 350);
  EXPECT_EQ(PluginBlocks(), 0u);
}

}  // namespace
}  // namespace wpl::testing
