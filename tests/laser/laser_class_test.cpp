/*
 * Checks how a laser class keeps its parameters, shaders and fly effect. Its parameters are tested
 * for order, defaults, saved form and sorting. The reference count drives the rest: the first
 * reference creates the shaders and then binds the fly-effect class, and the last one destroys the
 * shaders and then releases that class. ParamChanged replaces a single shader outside this cycle.
 * The host's log of shader calls and the call positions noted by the fly-effect class let the
 * tests check order as well as final state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laser_fixture.h"

namespace wpl::testing {
namespace {

using host::ShaderCallKind;

// One row of the expected parameter list: its key, its type and the text its default value is
// printed as. The table serves both the field checks and the expected module file, so its order
// matters.
struct ExpectedParam {
  const char* key;
  PARAM_TYPE type;
  const char* text;
};

// Weapon parameters first, then the laser's own, each bound to its field.
constexpr ExpectedParam kFreshParams[] = {
    {"damage", PARAM_INT, "10"},
    {"splash_radius", PARAM_INT, "0"},
    {"splash_damage", PARAM_INT, "0"},
    {"velocity", PARAM_FLOAT, "0.00000"},
    {"mat_weapon", PARAM_INT, "0"},
    {"signature", PARAM_INT, "0"},
    {"impulse", PARAM_FLOAT, "100.00000"},
    {"rot_impulse", PARAM_FLOAT, "5.00000"},
    {"slowdown_enabled", PARAM_INT, "1"},
    {"flame_weapon", PARAM_INT, "0"},
    {"fly_effect", PARAM_STRING, ""},
    {"shader", PARAM_STRING, ""},
    {"thickness", PARAM_FLOAT, "5.00000"},
    {"length", PARAM_FLOAT, "64.00000"},
    {"color", PARAM_COLOR, "255 255 255 255"},
    {"deflects", PARAM_INT, "0"},
    {"deflect_rnd", PARAM_FLOAT, "0.00000"},
    {"dot_shader", PARAM_STRING, ""},
    {"dot_size", PARAM_FLOAT, "0.00000"},
    {"splitting", PARAM_INT, "0"},
    {"pow_beam", PARAM_FLOAT, "0.10000"},
    {"pow_dot", PARAM_FLOAT, "0.10000"},
    {"num_dots", PARAM_INT, "3"},
    {"alpha_beam", PARAM_INT, "0"},
    {"alpha_dot", PARAM_INT, "0"},
    {"prestep", PARAM_INT, "100"},
};

TEST_F(LaserTest, FreshClassHoldsTwentySixParametersInOrderWithDefaults) {
  // An ASSERT, because the loop below looks up 26 indices and a shorter list would make it fail
  // over and over.
  ASSERT_EQ(laser->num_params, 26);
  for (int i = 0; i < 26; ++i) {
    const ExpectedParam& expected = kFreshParams[i];
    SCOPED_TRACE(expected.key);
    vexParam* param = laser->GetParam(i);
    ASSERT_NE(param, nullptr);
    EXPECT_STREQ(param->name, expected.key);
    EXPECT_EQ(param->type, expected.type);
    EXPECT_EQ(param->extra, -1);
    char text[PARAM_TEXT_SIZE];
    param->GetValueText(text);
    EXPECT_STREQ(text, expected.text);
  }
  // String records bind the whole buffers.
  EXPECT_EQ(laser->GetParam("fly_effect")->data, laser->fly_effect);
  // The capacity must be the size of the field itself, as it bounds how much text a later change
  // may write there.
  EXPECT_EQ(laser->GetParam("fly_effect")->capacity, sizeof laser->fly_effect);
  EXPECT_EQ(laser->GetParam("shader")->capacity, sizeof laser->shader);
  EXPECT_EQ(laser->GetParam("dot_shader")->data, laser->dot_shader);
  EXPECT_EQ(laser->GetParam("dot_shader")->capacity, sizeof laser->dot_shader);
  EXPECT_EQ(laser->GetParam("prestep")->data, &laser->prestep);

  EXPECT_EQ(laser->fly_effect_class, nullptr);
  EXPECT_EQ(laser->shader_handle, nullptr);
  EXPECT_EQ(laser->dot_shader_handle, nullptr);
  EXPECT_EQ(laser->shaders_created, 0);
  EXPECT_EQ(laser->GetRefCount(), 0);
}

TEST_F(LaserTest, FreshClassSavesTheExpectedModuleFile) {
  TempDir dir;
  laser->Setup("laser", dir.File("laser.mod").c_str(), "wp_laser", nullptr);
  ASSERT_EQ(laser->Save(nullptr), 1);

  std::string expected = "// *** Module autosave ***\nmodule = wp_laser";
  for (const ExpectedParam& p : kFreshParams) {
    // A parameter with empty text is written commented out, as "//shader = ", while the others
    // read "damage = 10". Each line brings its own leading newline, so the file ends without one.
    expected +=
        *p.text != '\0' ? std::string("\n") + p.key + " = " + p.text : std::string("\n//") + p.key + " = ";
  }
  EXPECT_EQ(ReadFileBytes(dir.File("laser.mod")), TextModeBytes(expected));
}

TEST_F(LaserTest, CreateSortsWhileAskedAndAlwaysAnswersZero) {
  laser->sort_on_create = false;
  EXPECT_EQ(laser->Create(), 0);
  EXPECT_STREQ(laser->GetParam(0)->name, "damage");

  // Sorting is by name and changes what an index means: position 0 moves from damage to
  // alpha_beam, and velocity comes last. Code that runs after Create must therefore look
  // parameters up by name.
  laser->sort_on_create = true;
  EXPECT_EQ(laser->Create(), 0);
  EXPECT_STREQ(laser->GetParam(0)->name, "alpha_beam");
  EXPECT_STREQ(laser->GetParam(25)->name, "velocity");
}

TEST_F(LaserTest, FirstReferenceCreatesShadersAndBindsTheFlyEffectLastReleasesThem) {
  SetText("shader", "beam");
  SetText("dot_shader", "dot");
  SetText("fly_effect", "sparks");

  laser->AddRef();
  // The laser announces itself first, with an empty name, and then the fly-effect class does.
  EXPECT_EQ(Console(), "\n  Creating object: ''\n  Creating object: 'sparks'");
  ASSERT_EQ(host::ShaderCalls().size(), 2u);
  EXPECT_EQ(host::ShaderCalls()[0].kind, ShaderCallKind::Create);
  EXPECT_EQ(host::ShaderCalls()[0].name, "beam");
  EXPECT_EQ(host::ShaderCalls()[1].name, "dot");
  EXPECT_EQ(host::ShaderName(laser->shader_handle), "beam");
  EXPECT_EQ(host::ShaderName(laser->dot_shader_handle), "dot");
  EXPECT_EQ(laser->fly_effect_class, sparks.get());
  // The value is the number of shader calls already made when the fly effect was referenced: 2
  // means both shaders came first.
  EXPECT_EQ(sparks->add_ref_after_shader_calls, std::vector<std::size_t>{2});
  EXPECT_EQ(laser->shaders_created, 1);

  // Further references only count.
  ClearConsole();
  // The count goes from 1 to 2 and back, never reaching zero, so nothing is created, destroyed or
  // printed.
  laser->AddRef();
  laser->Release();
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(host::ShaderCalls().size(), 2u);
  EXPECT_EQ(sparks->GetRefCount(), 1);

  laser->Release();
  ASSERT_EQ(host::ShaderCalls().size(), 4u);
  EXPECT_EQ(host::ShaderCalls()[2].kind, ShaderCallKind::Destroy);
  EXPECT_EQ(host::ShaderCalls()[2].name, "beam");
  EXPECT_EQ(host::ShaderCalls()[3].name, "dot");
  EXPECT_EQ(laser->shader_handle, nullptr);
  EXPECT_EQ(laser->dot_shader_handle, nullptr);
  // Four calls had been made by then, so both shaders were destroyed before the fly effect was let
  // go.
  EXPECT_EQ(sparks->release_after_shader_calls, std::vector<std::size_t>{4});
  EXPECT_EQ(sparks->GetRefCount(), 0);
  EXPECT_EQ(laser->fly_effect_class, sparks.get());  // the pointer stays
  EXPECT_EQ(laser->shaders_created, 0);
  EXPECT_EQ(host::LiveShaderCount(), 0u);

  // The cycle repeats, message included.
  ClearConsole();
  laser->AddRef();
  EXPECT_EQ(Console(), "\n  Creating object: ''\n  Creating object: 'sparks'");
  EXPECT_EQ(host::LiveShaderCount(), 2u);
  laser->Release();
}

TEST_F(LaserTest, EmptyNamesCallNothingAndAnEmptyFlyEffectKeepsTheOldBinding) {
  laser->AddRef();
  laser->Release();
  EXPECT_TRUE(host::ShaderCalls().empty());
  EXPECT_EQ(laser->fly_effect_class, nullptr);
  EXPECT_EQ(laser->shaders_created, 0);

  // A normal cycle first leaves a binding behind; clearing the name afterwards shows that an empty
  // name skips the lookup and does not reset the pointer.
  SetText("fly_effect", "sparks");
  laser->AddRef();
  laser->Release();
  SetText("fly_effect", "");
  laser->AddRef();
  EXPECT_EQ(laser->fly_effect_class, sparks.get());
  EXPECT_EQ(sparks->GetRefCount(), 0);  // kept, but not referenced again
  laser->Release();
  // Only the cycle that took a reference gives one back. Releasing through the pointer kept from
  // it would take sparks below zero.
  EXPECT_EQ(sparks->release_after_shader_calls.size(), 1u);
}

TEST_F(LaserTest, UnknownFlyEffectOrFailedShaderLeavesNulls) {
  SetText("shader", "broken");
  SetText("fly_effect", "nothing");
  host::FailShaderName("broken");
  // Set beforehand so that the null expected below proves the failed lookup overwrote it, unlike
  // an empty name, which leaves the pointer alone.
  laser->fly_effect_class = sparks.get();

  laser->AddRef();
  EXPECT_EQ(laser->shader_handle, nullptr);
  EXPECT_EQ(laser->fly_effect_class, nullptr);
  // Marks that creation was attempted, not that it succeeded.
  EXPECT_EQ(laser->shaders_created, 1);
  laser->Release();
  // The single call is the failed creation; the empty dot_shader name adds none.
  EXPECT_EQ(host::ShaderCalls().size(), 1u);  // no destroy of a null handle
  EXPECT_EQ(sparks->GetRefCount(), 0);
}

struct ParamChangedCase {
  const char* key;
  const char* field;  // shader field the key names, or null for none
};

// The cases share one laser and build on each other: the first for each shader finds no handle and
// only creates, while the later ones destroy the old shader before creating the next.
TEST_F(LaserTest, ParamChangedRecreatesTheShaderNamedByItsKeyInAnyCase) {
  const ParamChangedCase cases[] = {
      {"shader", "shader"},
      {"SHADER", "shader"},
      {"Shader", "shader"},
      {"dot_shader", "dot_shader"},
      {"Dot_Shader", "dot_shader"},
      {"DOT_SHADER", "dot_shader"},
      {"thickness", nullptr},
      {"fly_effect", nullptr},
      {"shaders", nullptr},
      {"dot", nullptr},
      {"", nullptr},
  };
  SetText("shader", "beam");
  SetText("dot_shader", "dot");
  for (const ParamChangedCase& c : cases) {
    SCOPED_TRACE(c.key);
    host::ClearShaderCalls();
    char unused[8] = "";
    // The record is bound to an unrelated buffer, so only its key can select the shader, and the
    // shader's name has to come from the laser's own field.
    vexParam param(c.key, unused, -1);
    void* before_beam = laser->shader_handle;
    void* before_dot = laser->dot_shader_handle;

    laser->ParamChanged(&param);

    if (c.field == nullptr) {
      EXPECT_TRUE(host::ShaderCalls().empty());
      EXPECT_EQ(laser->shader_handle, before_beam);
      EXPECT_EQ(laser->dot_shader_handle, before_dot);
      continue;
    }
    const bool beam = std::string(c.field) == "shader";
    void* const before = beam ? before_beam : before_dot;
    void* const after = beam ? laser->shader_handle : laser->dot_shader_handle;
    const auto& calls = host::ShaderCalls();
    // The key must match in full apart from case: "shaders" and "dot" make no calls, and
    // "dot_shader" does not touch the beam's shader.
    ASSERT_EQ(calls.size(), before != nullptr ? 2u : 1u);
    if (before != nullptr) {
      EXPECT_EQ(calls[0].kind, ShaderCallKind::Destroy);
      EXPECT_EQ(calls[0].handle, before);
    }
    EXPECT_EQ(calls.back().kind, ShaderCallKind::Create);
    EXPECT_EQ(host::ShaderName(after), beam ? "beam" : "dot");
    // Replacing a shader this way does not count as the creation done by the first reference.
    EXPECT_EQ(laser->shaders_created, 0);
  }
  EXPECT_EQ(host::LiveShaderCount(), 2u);
  vexParam shader_param("shader", laser->shader, -1);
  vexParam dot_param("dot_shader", laser->dot_shader, -1);
  SetText("shader", "");
  SetText("dot_shader", "");
  // With the name now empty, the old shader is destroyed and none takes its place.
  laser->ParamChanged(&shader_param);
  laser->ParamChanged(&dot_param);
  EXPECT_EQ(laser->shader_handle, nullptr);
  EXPECT_EQ(laser->dot_shader_handle, nullptr);
  EXPECT_EQ(host::LiveShaderCount(), 0u);
}

// A count driven below zero must not release the fly-effect class again at every step.
TEST_F(LaserTest, ReleaseBelowZeroReleasesTheFlyEffectOnlyOnce) {
  SetText("fly_effect", "sparks");
  laser->AddRef();
  laser->Release();
  laser->Release();
  laser->Release();
  // The three releases take the count from 1 to 0, -1 and -2; only the step that ends the
  // referenced state releases sparks.
  EXPECT_EQ(laser->GetRefCount(), -2);
  EXPECT_EQ(sparks->release_after_shader_calls.size(), 1u);
  EXPECT_EQ(sparks->GetRefCount(), 0);

  // Climbing back through zero binds again without piling up references.
  laser->AddRef();
  laser->AddRef();
  laser->AddRef();
  // The count has climbed from -2 to 1, and sparks holds one reference, not one for each call.
  EXPECT_EQ(sparks->GetRefCount(), 1);
  laser->Release();
  EXPECT_EQ(sparks->GetRefCount(), 0);
}

// A shader made by ParamChanged while unreferenced is replaced, not leaked.
TEST_F(LaserTest, FirstReferenceReplacesShadersMadeWhileUnreferenced) {
  SetText("shader", "beam");
  SetText("dot_shader", "dot");
  vexParam shader_param("shader", laser->shader, -1);
  vexParam dot_param("dot_shader", laser->dot_shader, -1);
  laser->ParamChanged(&shader_param);
  laser->ParamChanged(&dot_param);
  void* const early_beam = laser->shader_handle;
  ASSERT_NE(early_beam, nullptr);
  // Clears the log so that the four calls counted below all come from AddRef.
  host::ClearShaderCalls();

  laser->AddRef();
  // Two live shaders, not four: each early one is destroyed just before its replacement is made,
  // first the beam's and then the dot's.
  EXPECT_EQ(host::LiveShaderCount(), 2u);
  const auto& calls = host::ShaderCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, ShaderCallKind::Destroy);
  EXPECT_EQ(calls[0].handle, early_beam);
  EXPECT_EQ(calls[1].kind, ShaderCallKind::Create);
  EXPECT_EQ(calls[1].name, "beam");
  EXPECT_EQ(calls[2].kind, ShaderCallKind::Destroy);
  EXPECT_EQ(calls[3].name, "dot");

  laser->Release();
  EXPECT_EQ(host::LiveShaderCount(), 0u);
}

}  // namespace
}  // namespace wpl::testing
