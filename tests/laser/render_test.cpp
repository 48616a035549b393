// Drawing a beam: prestep, lazy shaders, view-angle fades and the row of dots.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../../WEAPONS/wpLaser/fast_math.h"
#include "../../_INCLUDE/zorModule.h"
#include "../../engine/shader.h"
#include "../../engine/vec3.h"
#include "../../host/host_api.h"
#include "../common/draw_call_match.h"
#include "laser_fixture.h"

namespace wpl::testing {
namespace {

// The four bytes are all different and nonzero, so a result shows which part was faded: 0x00FF8040
// has lost its alpha, 0xC0000000 its color.
constexpr std::uint32_t kColor = 0xC0FF8040u;
constexpr D3DXVECTOR3 kAt{10.0f, 0.0f, 0.0f};
constexpr D3DXVECTOR3 kSideOn{10.0f, 0.0f, -50.0f};  // line of sight across the beam
constexpr D3DXVECTOR3 kEndOn{-40.0f, 0.0f, 0.0f};    // line of sight along it

// Holds one beam at kAt moving along +x, with both shaders named. Tests change the class or the
// beam's data, call Draw and read the calls in order: the beam comes first, at index 0, and its
// dots follow.
class RenderTest : public LaserTest {
 protected:
  void SetUp() override {
    LaserTest::SetUp();
    host::SetTimer(0, 16, 1.0f);
    CopyText(laser->shader, sizeof(laser->shader), "beam");
    CopyText(laser->dot_shader, sizeof(laser->dot_shader), "dot");
    laser->color = kColor;
    laser->dot_size = 2.0f;
    beam_ = MakeBeam(kAt, {100.0f, 0.0f, 0.0f});
    // The lowest age that still draws, so a test gets a picture unless it changes elapsed or
    // prestep.
    Data(beam_)->elapsed = laser->prestep;
  }

  // The draw calls of one MSG_RENDER seen from camera.
  std::vector<host::DrawCall> Draw(const D3DXVECTOR3& camera) {
    host::SetCamera(camera);
    // Emptied before the message, so that the list returned holds this render's calls and none
    // from an earlier Draw.
    host::ClearDrawList();
    Render(beam_);
    return host::FrameDrawList().ToVector();
  }

  // Destroys the shaders so the next render has to make them again.
  void ForgetShaders() {
    if (laser->shader_handle != nullptr) zorShader_DestroyShader(&laser->shader_handle);
    if (laser->dot_shader_handle != nullptr) zorShader_DestroyShader(&laser->dot_shader_handle);
    // Creation is skipped once this flag is set, even when a handle is null, so destroying the
    // handles alone would not bring the shaders back. The call log is cleared last, so that counts
    // start from the next render.
    laser->shaders_created = 0;
    host::ClearShaderCalls();
  }

  zorEntityRef* beam_ = nullptr;
};

std::size_t CountKind(const std::vector<host::DrawCall>& calls, host::DrawKind kind) {
  std::size_t n = 0;
  for (const host::DrawCall& call : calls) n += call.kind == kind ? 1 : 0;
  return n;
}

TEST_F(RenderTest, DrawsFromThePrestepAgeAndMakesTheShadersThen) {
  struct Case {
    std::int32_t elapsed;
    std::int32_t prestep;
    bool drawn;
  };
  // Ages are compared as signed numbers and equality draws: -3 is past -5, while -1 is before 0.
  // Read as unsigned, -1 would be a huge age and the last case would draw.
  const Case cases[] = {{100, 100, true}, {99, 100, false}, {0, 0, true}, {-3, -5, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "elapsed " << c.elapsed << ", prestep " << c.prestep);
    ForgetShaders();
    laser->prestep = c.prestep;
    Data(beam_)->elapsed = c.elapsed;
    const std::vector<host::DrawCall> calls = Draw(kSideOn);
    if (!c.drawn) {
      EXPECT_TRUE(calls.empty());
      // The age test comes before shader creation, so a beam that is too young leaves no shader
      // calls behind and the flag stays 0.
      EXPECT_TRUE(host::ShaderCalls().empty());
      EXPECT_EQ(laser->shaders_created, 0);
      continue;
    }
    EXPECT_EQ(laser->shaders_created, 1);
    ASSERT_EQ(host::ShaderCalls().size(), 2u);
    EXPECT_EQ(host::ShaderCalls()[0].kind, host::ShaderCallKind::Create);
    EXPECT_EQ(host::ShaderCalls()[0].name, "beam");
    EXPECT_EQ(host::ShaderCalls()[1].kind, host::ShaderCallKind::Create);
    EXPECT_EQ(host::ShaderCalls()[1].name, "dot");
    ASSERT_EQ(CountKind(calls, host::DrawKind::Beam), 1u);
    EXPECT_EQ(calls[0].shader, laser->shader_handle);
    EXPECT_NE(laser->shader_handle, nullptr);
    EXPECT_EQ(CountKind(calls, host::DrawKind::Sprite), 3u);

    Draw(kSideOn);  // made once
    EXPECT_EQ(host::ShaderCalls().size(), 2u);
  }
}

TEST_F(RenderTest, WithoutShaderNamesDrawsAnUnfadedBeamWithANullShader) {
  laser->shader[0] = '\0';
  laser->dot_shader[0] = '\0';
  // End-on is the view that would fade the beam most, so the unchanged kColor below shows that the
  // fade depends on having a dot shader. The flag is set although no shader was created.
  const std::vector<host::DrawCall> calls = Draw(kEndOn);
  EXPECT_EQ(laser->shaders_created, 1);
  EXPECT_TRUE(host::ShaderCalls().empty());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, host::DrawKind::Beam);
  EXPECT_EQ(calls[0].shader, nullptr);
  EXPECT_EQ(calls[0].color, kColor);
}

TEST_F(RenderTest, ViewAngleFadesBeamAndDots) {
  struct Case {
    const char* name;
    D3DXVECTOR3 camera;
    bool dot_shader;
    std::int32_t alpha_beam;
    std::int32_t alpha_dot;
    std::uint32_t beam_color;
    std::uint32_t dot_color;
  };
  // With f the absolute cosine between line of sight and beam direction, the beam fades by (1 -
  // f)^pow_beam and the dots by f^pow_dot. Side-on f is 0, so the beam keeps its color and the
  // dots go to 0; end-on it is the reverse. A switch of 1 applies the fade to the alpha byte, 0 to
  // the three color bytes.
  const Case cases[] = {
      {"side-on, alpha fades", kSideOn, true, 1, 1, kColor, 0x00FF8040u},
      {"side-on, color fades", kSideOn, true, 0, 0, kColor, 0xC0000000u},
      {"end-on, alpha fades", kEndOn, true, 1, 1, 0x00FF8040u, kColor},
      {"end-on, color fades", kEndOn, true, 0, 0, 0xC0000000u, kColor},
      {"end-on, mixed switches", kEndOn, true, 0, 1, 0xC0000000u, kColor},
      {"end-on without a dot shader", kEndOn, false, 0, 0, kColor, 0},
  };
  laser->pow_beam = 2.0f;  // end-on leaves 1 - f at about 0.002: squared, it packs to 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shaders are made once, so they must be forgotten in each case for a failing "dot" name to
    // have an effect. Earlier failures are cleared first, or the next case would inherit them.
    ForgetShaders();
    host::ClearShaderFailures();
    if (!c.dot_shader) host::FailShaderName("dot");
    laser->alpha_beam = c.alpha_beam;
    laser->alpha_dot = c.alpha_dot;
    const std::vector<host::DrawCall> calls = Draw(c.camera);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, host::DrawKind::Beam);
    EXPECT_EQ(calls[0].color, c.beam_color);
    ASSERT_EQ(CountKind(calls, host::DrawKind::Sprite), c.dot_shader ? 3u : 0u);
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].color, c.dot_color);
  }
}

// The table's normalisation can make f a little more than 1 end-on: 1 - f is then negative,
// which a fractional pow_beam turns into NaN (the beam packs to 0x00000000) and a whole one into
// a tiny fade (the faded parts go to 0); the dots pack as for f = 1.
TEST_F(RenderTest, EndOnWithFAboveOne) {
  D3DXVECTOR3 d = Data(beam_)->velocity;
  FastNormalize(d);
  D3DXVECTOR3 camera{};
  bool found = false;
  // Whether f passes 1 depends on how the table rounds a given length, so distances are tried in
  // steps of 0.25 until one does. The camera is set in the same pass as found, so on exit it
  // belongs to the distance that matched; back = 50 would give kEndOn.
  for (float back = 1.0f; back < 4096.0f && !found; back += 0.25f) {
    D3DXVECTOR3 sight{back, 0.0f, 0.0f};
    FastNormalize(sight);
    found = std::fabs(sight.x * d.x + sight.y * d.y + sight.z * d.z) > 1.0f;
    camera = {kAt.x - back, kAt.y, kAt.z};
  }
  ASSERT_TRUE(found) << "no end-on view with f above 1";
  struct Case {
    float pow_beam;
    std::int32_t alpha_beam;
    std::uint32_t beam_color;
  };
  const Case cases[] = {
      {0.1f, 0, 0x00000000u}, {2.5f, 1, 0x00000000u}, {2.0f, 0, 0xC0000000u}, {3.0f, 1, 0x00FF8040u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pow_beam " << c.pow_beam << ", alpha_beam " << c.alpha_beam);
    laser->pow_beam = c.pow_beam;
    laser->alpha_beam = c.alpha_beam;
    // The dots' fade is about 1 here, so it must leave kColor alone whichever bytes the switch
    // selects.
    for (const std::int32_t alpha_dot : {0, 1}) {
      laser->alpha_dot = alpha_dot;
      const std::vector<host::DrawCall> calls = Draw(camera);
      ASSERT_EQ(calls.size(), 4u);
      EXPECT_EQ(calls[0].color, c.beam_color);
      for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].color, kColor) << alpha_dot;
    }
  }
}

TEST_F(RenderTest, HalfFadeOfOpaqueRed) {
  laser->color = 0xFFFF0000u;
  // Seen at 60 degrees, f is 0.5 up to the table's precision; this exponent makes both fades
  // about 0.502, safely inside the band that packs to 128.
  const float exponent = static_cast<float>(std::log(0.502) / std::log(0.5));
  // One exponent serves both fades because 1 - f equals f at 0.5. It is about 0.994, and 0.502 *
  // 255 is about 128, the 0x80 expected below.
  laser->pow_beam = exponent;
  laser->pow_dot = exponent;
  // The line of sight is (20, 34.64, 0), of length 40, so its cosine with the +x beam is 20 / 40 =
  // 0.5.
  const D3DXVECTOR3 camera{kAt.x - 20.0f, kAt.y - 20.0f * std::sqrt(3.0f), kAt.z};
  struct Case {
    std::int32_t alpha_beam;
    std::int32_t alpha_dot;
    std::uint32_t beam_color;
    std::uint32_t dot_color;
  };
  // The two switches are set opposite to each other, so a renderer that mixed up beam and dot
  // switches would fail both cases.
  const Case cases[] = {{1, 0, 0x80FF0000u, 0xFF800000u}, {0, 1, 0xFF800000u, 0x80FF0000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alpha_beam " << c.alpha_beam);
    laser->alpha_beam = c.alpha_beam;
    laser->alpha_dot = c.alpha_dot;
    const std::vector<host::DrawCall> calls = Draw(camera);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].color, c.beam_color);
    EXPECT_EQ(calls[1].color, c.dot_color);
  }
}

TEST_F(RenderTest, TheViewFactorAndItsPowerAreCarriedInDouble) {
  // Views where rounding the view factor or its power to a float first moves a color byte.
  struct Case {
    const char* name;
    D3DXVECTOR3 camera;
    D3DXVECTOR3 velocity;
    float pow_beam;
    float pow_dot;
    std::uint32_t beam_color;
    std::uint32_t dot_color;
  };
  // In the first case the line of sight is (-44, -21, -38), and its dot product with the velocity
  // is 2288 - 882 - 1406 = 0. A fade of 0.18 would give the dots color bytes of about 45 instead
  // of 0. The other two put a fade close to a rounding boundary: the oblique beam near 180.5 (0xB4
  // or 0xB5), the last dots near 160.5 (0xA0 or 0xA1).
  const Case cases[] = {
      // The exact view factor is 0; a float sum leaves 3e-8, whose 0.1th power is 0.18.
      {"exactly side-on",
       {54.0f, 21.0f, 38.0f},
       {-52.0f, 42.0f, 37.0f},
       0.1f,
       0.1f,
       0xFFFFFFFFu,
       0xFF000000u},
      {"oblique, steep beam fade",
       {-30.75f, -37.0f, 12.5f},
       {-47.0f, 52.0f, -30.0f},
       3.7f,
       0.1f,
       0xFFB4B4B4u,
       0xFFC8C8C8u},
      {"nearly side-on, dot fade",
       {-13.25f, 33.25f, 53.25f},
       {49.0f, -54.0f, 54.0f},
       0.1f,
       0.1f,
       0xFFFFFFFFu,
       0xFFA1A1A1u},
  };
  laser->color = 0xFFFFFFFFu;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    laser->pow_beam = c.pow_beam;
    laser->pow_dot = c.pow_dot;
    Data(beam_)->velocity = c.velocity;
    const std::vector<host::DrawCall> calls = Draw(c.camera);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].color, c.beam_color);
    EXPECT_EQ(calls[1].color, c.dot_color);
  }
}

TEST_F(RenderTest, SeenEndOnPastOneTheBeamFadesOutAndTheDotsStayFull) {
  // The table's normalisation leaves both vectors a little longer than 1 here, so f > 1.
  Data(beam_)->velocity = {1.02f, 0.0f, 0.0f};
  const D3DXVECTOR3 camera{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 d = Data(beam_)->velocity;
  D3DXVECTOR3 sight{kAt.x - camera.x, kAt.y - camera.y, kAt.z - camera.z};
  FastNormalize(d);
  FastNormalize(sight);
  // Checks the premise first, as the colors below hold only for f above 1. The x product is the
  // whole dot product because y and z are 0, and it is taken in double so that a tiny excess is
  // not rounded away.
  ASSERT_GT(static_cast<double>(d.x) * sight.x, 1.0);

  struct Case {
    const char* name;
    float pow_beam;
    std::int32_t alpha;
    std::uint32_t beam_color;
  };
  // In the fractional cases the NaN clears all four bytes, including those the switch would
  // otherwise leave alone. Whole powers give a fade near 0, so just the selected bytes are lost.
  const Case cases[] = {
      {"fractional power, color fades", 0.1f, 0, 0x00000000u},  // pow of a negative base: NaN
      {"fractional power, alpha fades", 0.5f, 1, 0x00000000u},
      {"even power, color fades", 2.0f, 0, 0xC0000000u},
      {"even power, alpha fades", 2.0f, 1, 0x00FF8040u},
      {"odd power, color fades", 3.0f, 0, 0xC0000000u},  // a tiny negative fade
      {"odd power, alpha fades", 3.0f, 1, 0x00FF8040u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    laser->pow_beam = c.pow_beam;
    laser->alpha_beam = c.alpha;
    laser->alpha_dot = c.alpha;
    const std::vector<host::DrawCall> calls = Draw(camera);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].color, c.beam_color);
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].color, kColor);
  }
}

TEST_F(RenderTest, DotSizeZeroStillDrawsEveryDot) {
  laser->dot_size = 0.0f;
  // The count alone decides how many sprites are drawn; size reaches the call as its width and
  // does not suppress it.
  for (const std::int32_t n : {1, 3, 7}) {
    SCOPED_TRACE(::testing::Message() << n << " dots");
    laser->num_dots = n;
    const std::vector<host::DrawCall> calls = Draw(kSideOn);
    ASSERT_EQ(calls.size(), 1u + static_cast<std::size_t>(n));
    for (std::size_t i = 1; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].kind, host::DrawKind::Sprite);
      EXPECT_EQ(calls[i].width, 0.0f);
    }
  }
}

TEST_F(RenderTest, DotsSpreadFromTheStartOverTheSegment) {
  // Row n lists where n dots sit, as fractions of the segment measured from its centre. A single
  // dot is at the centre and two are at the start and the centre, not at both ends. From three on
  // the step is 1 / (n - 1), so the last dot reaches the end.
  const std::vector<std::vector<float>> spots = {
      {}, {0.0f}, {-0.5f, 0.0f}, {-0.5f, 0.0f, 0.5f}, {-0.5f, -1.0f / 6.0f, 1.0f / 6.0f, 0.5f}};
  laser->dot_size = 3.0f;
  for (std::size_t n = 0; n < spots.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << n << " dots");
    laser->num_dots = static_cast<std::int32_t>(n);
    const std::vector<host::DrawCall> calls = Draw(kSideOn);
    ASSERT_EQ(calls.size(), 1 + n);
    const host::DrawCall& beam = calls[0];
    EXPECT_EQ(beam.kind, host::DrawKind::Beam);
    // The 64-unit segment is centred on x = 10 and runs from -22 to 42. With two dots they land at
    // -22 and 10. The tolerance allows for the table's normalisation of the direction.
    EXPECT_NEAR(beam.start.x, kAt.x - 32.0f, 0.05f);
    EXPECT_NEAR(beam.end.x, kAt.x + 32.0f, 0.05f);
    EXPECT_EQ(beam.width, 5.0f);
    EXPECT_EQ(beam.length, 64.0f);
    for (std::size_t i = 0; i < n; ++i) {
      const host::DrawCall& dot = calls[1 + i];
      EXPECT_EQ(dot.kind, host::DrawKind::Sprite);
      EXPECT_EQ(dot.shader, laser->dot_shader_handle);
      EXPECT_NEAR(dot.start.x, kAt.x + spots[n][i] * 64.0f, 0.05f) << "dot " << i;
      EXPECT_EQ(dot.start.y, 0.0f);
      EXPECT_EQ(dot.start.z, 0.0f);
      EXPECT_EQ(dot.width, 3.0f);
      EXPECT_EQ(dot.length, 0.0f);  // rotation
      EXPECT_EQ(dot.sprite_flags, 0);
      EXPECT_EQ(dot.sprite_scale, 1.0f);
    }
  }
}

// dot_size 0, the default, still draws every dot, at size 0.
// With the module's own dot count left as it is.
TEST_F(RenderTest, DotSizeZeroDrawsTheDefaultThreeDots) {
  laser->dot_size = 0.0f;
  const std::vector<host::DrawCall> calls = Draw(kSideOn);
  ASSERT_EQ(calls.size(), 1u + 3u);
  for (std::size_t i = 1; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, host::DrawKind::Sprite);
    EXPECT_EQ(calls[i].width, 0.0f);
  }
}

TEST_F(RenderTest, AHugeDotCountDrawsAtMost4096FromStartToEnd) {
  // The spacing must come from the capped count, not the requested one: 4095 steps of 64 /
  // 2000000000 would cover about 0.0001 units, and the last dot would never get near the end
  // checked below.
  laser->num_dots = 2000000000;
  const std::vector<host::DrawCall> calls = Draw(kSideOn);
  ASSERT_EQ(calls.size(), 1u + 4096u);
  EXPECT_NEAR(calls[1].start.x, kAt.x - 32.0f, 0.05f);
  EXPECT_NEAR(calls.back().start.x, kAt.x + 32.0f, 0.05f);
}

TEST_F(RenderTest, IntensityScalesLengthWidthAndDotsButNotTheLengthArgument) {
  // At 0.8 the drawn segment shrinks from 64 to 51.2, the beam's width from 5 to 4, the dots from
  // 2 to 1.6 and their spacing from 32 to 25.6. The length argument stays at 64.
  Data(beam_)->intensity = 0.8f;
  const std::vector<host::DrawCall> calls = Draw(kSideOn);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_NEAR(calls[0].end.x - calls[0].start.x, 0.8f * 64.0f, 0.06f);
  EXPECT_NEAR(calls[0].start.x + calls[0].end.x, 2.0f * kAt.x, 1e-4f);  // centred on the beam
  EXPECT_EQ(calls[0].width, 5.0f * 0.8f);
  EXPECT_EQ(calls[0].length, 64.0f);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(calls[i].width, 2.0f * 0.8f);
  EXPECT_NEAR(calls[2].start.x - calls[1].start.x, 0.8f * 32.0f, 0.03f);
  EXPECT_NEAR(calls[3].start.x - calls[2].start.x, 0.8f * 32.0f, 0.03f);
}

TEST_F(RenderTest, RestingBeamAndCameraAtTheBeamStayFinite) {
  struct Case {
    const char* name;
    D3DXVECTOR3 velocity;
    D3DXVECTOR3 camera;
  };
  // Each case gives a zero vector to normalise: the beam's direction, the line of sight, or both.
  // The result has to be a zero vector too, since dividing by the length would put NaN into the
  // positions and colors.
  const Case cases[] = {
      {"zero velocity", {0.0f, 0.0f, 0.0f}, kSideOn},
      {"camera at the beam", {100.0f, 0.0f, 0.0f}, kAt},
      {"both", {0.0f, 0.0f, 0.0f}, kAt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Data(beam_)->velocity = c.velocity;
    const std::vector<host::DrawCall> calls = Draw(c.camera);
    ASSERT_EQ(calls.size(), 4u);
    for (const host::DrawCall& call : calls) {
      EXPECT_TRUE(vec3::IsFinite(call.start));
      EXPECT_TRUE(vec3::IsFinite(call.end) || call.kind == host::DrawKind::Sprite);
    }
    // f = 0: the beam keeps its color, the dots fade out.
    EXPECT_EQ(calls[0].color, kColor);
    EXPECT_EQ(calls[1].color, 0xC0000000u);
    // Without a direction the segment has no extent, so both ends and all three dots fall on the
    // beam's position. With just the camera at the beam the segment keeps its length, so this
    // check does not apply.
    if (c.velocity.x == 0.0f) {
      EXPECT_EQ(calls[0].start.x, kAt.x);
      EXPECT_EQ(calls[0].end.x, kAt.x);
      for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(calls[i].start.x, kAt.x);
    }
  }
}

// A frame of beams of every direction and speed: the list kept reads back as each call was made,
// as its draw event showed it while the call was being made.
TEST_F(RenderTest, FrameListReadsBackAsTheCallsWereMade) {
  for (int i = 0; i < 300; ++i) {
    const float a = static_cast<float>(i) * 0.37f;
    zorEntityRef* beam = MakeBeam({std::cos(a) * 20.0f, static_cast<float>(i % 7), std::sin(a) * 20.0f},
                                  {std::sin(a) * 90.0f, -std::cos(a * 3.0f) * 40.0f, static_cast<float>(i)});
    // Ages run from prestep to prestep + 4, so none of these beams starts out too young to draw.
    Data(beam)->elapsed = laser->prestep + i % 5;
  }
  std::vector<host::DrawCall> made;
  // Each call is copied while its event is being delivered, which gives a record independent of
  // the frame list. The listener captures made by reference, so it is removed right after the
  // frame, while made still exists.
  host::SetEventListener([&](const host::WorldEvent& e) {
    if (e.kind == host::EventKind::Draw) made.push_back(*e.draw);
  });
  host::SetDrawEvents(true);
  host::SetCamera(kSideOn);
  host::RunFrame();
  host::SetEventListener({});
  // Two empty lists would also compare equal, so this makes sure that the frame really drew its
  // beams and that the listener heard them.
  ASSERT_GT(made.size(), 300u);
  const std::vector<host::DrawCall> kept = host::FrameDrawList().ToVector();
  ASSERT_EQ(kept.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_TRUE(SameDrawCall(kept[i], made[i])) << "call " << i;
}

}  // namespace
}  // namespace wpl::testing
