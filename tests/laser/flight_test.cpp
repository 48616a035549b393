// A beam's frame: lifetime, reflection, random deviation, splitting and explosion.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../engine/kernel.h"
#include "../../host/host_api.h"
#include "laser_fixture.h"

namespace wpl::testing {
namespace {

// Beams on channel 0 at 16 ticks and one second a frame, unless a test sets another step.
class FlightTest : public LaserTest {
 protected:
  // The step is set after the base set-up, so nothing done there can replace it. Ticks and seconds
  // are separate values: ticks add to a beam's elapsed count, seconds scale its movement.
  void SetUp() override {
    LaserTest::SetUp();
    host::SetTimer(0, 16, 1.0f);
  }
};

constexpr D3DXVECTOR3 kUp{0.0f, 1.0f, 0.0f};

// With the default tolerance of zero each component must compare equal; tests whose arithmetic
// rounds pass a tolerance of their own.
void ExpectVec(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 0.0f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Computes v - 2(v.n)n, which is a reflection only for a unit-length n. For v = (1, -1, 0) and n =
// (0, 1, 0), v.n is -1 and the result is (1, 1, 0).
D3DXVECTOR3 Mirror(const D3DXVECTOR3& v, const D3DXVECTOR3& n) {
  const float vn = Dot(v, n);
  return {v.x - 2.0f * vn * n.x, v.y - 2.0f * vn * n.y, v.z - 2.0f * vn * n.z};
}

// The cosine is clamped because rounding can carry it just past 1 for parallel vectors, where acos
// would give a not-a-number. A zero vector makes it 0/0, which fmax turns into -1, so the answer
// is then pi instead of a not-a-number.
float AngleBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  const double c = static_cast<double>(Dot(a, b)) / (static_cast<double>(Length(a)) * Length(b));
  return static_cast<float>(std::acos(std::fmin(1.0, std::fmax(-1.0, c))));
}

TEST_F(FlightTest, WithoutAHitMovesToTheEndOfTheStretch) {
  host::SetTimer(0, 16, 0.5f);
  zorEntityRef* beam = MakeBeam({1.0f, 2.0f, 3.0f}, {10.0f, -4.0f, 6.0f});
  Update(beam);
  ASSERT_TRUE(Alive(beam));
  // Start plus velocity times half a second: 1 + 5, 2 - 2 and 3 + 3.
  ExpectVec(beam->position, {6.0f, 0.0f, 6.0f});
  ExpectVec(Data(beam)->velocity, {10.0f, -4.0f, 6.0f});
  EXPECT_EQ(Data(beam)->elapsed, 16);
  EXPECT_TRUE(host::Explosions().empty());
}

TEST_F(FlightTest, ExpiresWhereItStandsOnceItsLifetimeIsReached) {
  struct Case {
    std::int32_t elapsed;
    std::uint32_t ticks;
    bool expires;
  };
  const Case cases[] = {
      {4984, 16, true},         // reaches exactly 5000
      {4983, 16, false},        // one tick short
      {7000, 0, true},          // already past
      {0, 0x80000000u, false},  // signed: a wrapped count is below the lifetime
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "elapsed " << c.elapsed << " + " << c.ticks);
    host::ResetWorld();
    // A wall inside this frame's stretch: an expiring beam makes no trace and explodes short of it.
    host::AddPlane({-1.0f, 0.0f, 0.0f}, -0.5f, 0);
    host::SetTimer(0, c.ticks, 1.0f);
    zorEntityRef* beam = MakeBeam({0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.0f});
    Data(beam)->elapsed = c.elapsed;
    Update(beam);
    if (!c.expires) {
      ASSERT_TRUE(Alive(beam));
      // A quarter of a unit in one second ends short of the plane at x = 0.5, so a surviving beam
      // meets nothing.
      EXPECT_EQ(beam->position.x, 0.25f);
      EXPECT_TRUE(host::Explosions().empty());
      continue;
    }
    EXPECT_FALSE(Alive(beam));
    ASSERT_EQ(host::Explosions().size(), 1u);
    const host::ExplosionRecord& boom = host::Explosions()[0];
    ExpectVec(boom.point, {0.0f, 0.0f, 0.0f});
    // Expiry has no hit behind it, so the normal is zero and the surface record below is blank,
    // while the velocity is still passed on.
    ExpectVec(boom.normal, {0.0f, 0.0f, 0.0f});
    ExpectVec(boom.velocity, {0.25f, 0.0f, 0.0f});
    EXPECT_EQ(boom.owner, 77u);
    EXPECT_EQ(boom.surface.kind, 0);
    EXPECT_EQ(boom.surface.surface_flags, 0);
    EXPECT_EQ(boom.surface.entity, nullptr);
  }
}

TEST_F(FlightTest, ReflectsOffAFloorWithoutDeviation) {
  laser->deflects = 3;
  laser->splitting = 3;  // no deviation, so no split beams either
  host::AddPlane(kUp, 0.0f, 0);
  host::SeedRandom(9);
  // Falling one unit a second from 0.5, the beam meets the floor halfway through the frame. The
  // other half second is not flown: the beam waits one normal's length off the surface for the
  // next frame.
  zorEntityRef* beam = MakeBeam({0.0f, 0.5f, 0.0f}, {1.0f, -1.0f, 0.0f});
  Update(beam);
  ASSERT_TRUE(Alive(beam));
  ExpectVec(beam->position, {0.5f, 1.0f, 0.0f}, 1e-6f);  // hit point (0.5, 0, 0) plus the normal
  ExpectVec(Data(beam)->velocity, {1.0f, 1.0f, 0.0f}, 1e-6f);
  EXPECT_EQ(Data(beam)->deflections_left, 2);
  EXPECT_EQ(Data(beam)->intensity, 1.0f);
  EXPECT_TRUE(SplitBeams().empty());
  // No draw at all shows that the deviation was skipped, not carried out with an angle of zero;
  // skipping it also leaves the random sequence undisturbed for other users.
  EXPECT_EQ(host::RandomDraws(), 0u);
  EXPECT_TRUE(host::Explosions().empty());
}

// Surfaces facing every way, so that each component of the normal takes part in the mirror.
TEST_F(FlightTest, ReflectsOffSurfacesFacingAnyWay) {
  struct Case {
    D3DXVECTOR3 normal;  // of a plane through the origin, unit length
    D3DXVECTOR3 start;
    D3DXVECTOR3 incoming;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 1.0f}, {0.25f, -0.5f, 0.5f}, {1.0f, 2.0f, -1.0f}},
      {{0.0f, 0.6f, 0.8f}, {0.0f, 0.0f, 1.0f}, {0.5f, -1.0f, -2.0f}},
      {{0.48f, 0.6f, -0.64f}, {-1.0f, 1.0f, -1.0f}, {1.0f, -2.0f, 2.0f}},
      {{0.0f, 0.0f, -1.0f}, {3.0f, 1.0f, -0.75f}, {-2.0f, 0.5f, 1.5f}},
  };
  laser->deflects = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
    host::ResetWorld();
    host::AddPlane(c.normal, 0.0f, 0);
    zorEntityRef* beam = MakeBeam(c.start, c.incoming);
    Update(beam);
    ASSERT_TRUE(Alive(beam));
    // Solves normal . (start + t * incoming) = 0 for a plane through the origin. In the first case
    // that is -0.5 / -1 = 0.5; t stays below 1 in all four, so each hit falls within the
    // one-second frame.
    const float t = -Dot(c.normal, c.start) / Dot(c.normal, c.incoming);
    const D3DXVECTOR3 hit = vec3::Add(c.start, vec3::Scale(c.incoming, t));
    ExpectVec(beam->position, vec3::Add(hit, c.normal), 1e-5f);
    ExpectVec(Data(beam)->velocity, Mirror(c.incoming, c.normal), 1e-5f);
    // Checked apart from Mirror, so a normal that is not of unit length in the table would show up
    // here.
    EXPECT_NEAR(Length(Data(beam)->velocity), Length(c.incoming), 1e-5f);
    EXPECT_TRUE(host::Explosions().empty());
  }
}

// A plain surface reflects unless its flag forbids it, while an entity explodes the beam unless
// its flag allows reflection. Either way a deflection must be left. An entity hit reported without
// an entity pointer is treated like a plain surface.
TEST_F(FlightTest, SurfacesAndEntitiesDecideBetweenReflectionAndExplosion) {
  struct Case {
    const char* name;
    bool entity;
    std::uint8_t surface_flags;
    std::uint32_t entity_flags;
    std::int32_t deflections;
    bool reflects;
    bool nameless = false;  // the trace reports the entity hit as null
  };
  const Case cases[] = {
      {"plain floor", false, 0, 0, 1, true},
      {"floor that forbids reflection", false, SURFACE_NO_REFLECT, 0, 5, false},
      {"floor with every other surface bit", false, 0xFB, 0, 1, true},
      {"no deflections left", false, 0, 0, 0, false},
      {"entity that reflects", true, 0, ENTITY_REFLECTS, 1, true},
      {"plain entity", true, 0, 0, 1, false},
      {"entity with every other flag", true, 0, ~ENTITY_REFLECTS, 1, false},
      {"entity hit that names no entity", true, 0, 0, 1, true, true},
  };
  laser->damage = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetWorld();
    zorEntityRef* target = nullptr;
    zorEntityRef* beam = nullptr;
    D3DXVECTOR3 hit;
    D3DXVECTOR3 normal;
    D3DXVECTOR3 incoming;
    // The target's centre is at x = 2 and its near side is expected at x = 1, so a beam at two
    // units a second arrives at half time with the normal facing back along its path.
    if (c.entity) {
      target = MakeTarget({2.0f, 0.0f, 0.0f}, c.entity_flags);
      incoming = {2.0f, 0.0f, 0.0f};
      beam = MakeBeam({0.0f, 0.0f, 0.0f}, incoming);
      hit = {1.0f, 0.0f, 0.0f};
      normal = {-1.0f, 0.0f, 0.0f};
    } else {
      host::AddPlane(kUp, 0.0f, c.surface_flags);
      incoming = {1.0f, -1.0f, 0.0f};
      beam = MakeBeam({0.0f, 0.5f, 0.0f}, incoming);
      hit = {0.5f, 0.0f, 0.0f};
      normal = kUp;
    }
    // Written after the beam is made, because the frame goes by the beam's own count and not by
    // the class's deflects.
    Data(beam)->deflections_left = c.deflections;
    Data(beam)->damage_scale = 0.25f;
    host::SetNamelessTraceEntities(c.nameless);
    Update(beam);
    // Switched back before any ASSERT can leave the test, so the setting does not reach later
    // tests.
    host::SetNamelessTraceEntities(false);
    if (c.reflects) {
      ASSERT_TRUE(Alive(beam));
      EXPECT_EQ(Data(beam)->deflections_left, c.deflections - 1);
      ExpectVec(beam->position, {hit.x + normal.x, hit.y + normal.y, hit.z + normal.z}, 1e-6f);
      ExpectVec(Data(beam)->velocity, Mirror(incoming, normal), 1e-6f);
      EXPECT_TRUE(host::Explosions().empty());
      continue;
    }
    EXPECT_FALSE(Alive(beam));
    ASSERT_EQ(host::Explosions().size(), 1u);
    const host::ExplosionRecord& boom = host::Explosions()[0];
    ExpectVec(boom.point, hit, 1e-6f);
    ExpectVec(boom.normal, normal, 1e-6f);
    ExpectVec(boom.velocity, incoming);
    EXPECT_EQ(boom.owner, 77u);
    EXPECT_EQ(boom.damage, 3);  // ceil(10 * 0.25)
    // The target is null in the floor cases, so this one line also checks that a floor hit names
    // no entity.
    EXPECT_EQ(boom.surface.entity, target);
    if (c.entity) {
      EXPECT_EQ(boom.surface.kind, SURFACE_KIND_ENTITY);
    }
  }
}

TEST_F(FlightTest, NegativeDeflectsReflectUntilTheBeamExpires) {
  laser->deflects = -1;
  host::AddPlane(kUp, 0.0f, 0);                    // floor y = 0
  host::AddPlane({0.0f, -1.0f, 0.0f}, -10.0f, 0);  // ceiling y = 10
  host::SetTimer(0, 1000, 1.0f);
  // At 20 units a second the beam crosses the room once a frame. It meets the floor and is set at
  // y = 1, then meets the ceiling at 10 and is set at 9, and so on.
  zorEntityRef* beam = MakeBeam({0.0f, 5.0f, 0.0f}, {0.0f, -20.0f, 0.0f});
  const float heights[] = {1.0f, 9.0f, 1.0f, 9.0f};
  for (int frame = 0; frame < 4; ++frame) {
    Update(beam);
    ASSERT_TRUE(Alive(beam)) << "frame " << frame;
    EXPECT_NEAR(beam->position.y, heights[frame], 1e-5f);
    // The count starts at -1 and is still lowered at each hit, giving -2, -3, -4 and -5. Being
    // non-zero it keeps permitting reflection, so only the lifetime ends the beam.
    EXPECT_EQ(Data(beam)->deflections_left, -2 - frame);
  }
  EXPECT_TRUE(host::Explosions().empty());
  // The four frames above used 4000 ticks. The lifetime is tested before the movement, so the beam
  // explodes at the height of 9 where the last frame left it.
  Update(beam);  // elapsed reaches 5000
  EXPECT_FALSE(Alive(beam));
  ASSERT_EQ(host::Explosions().size(), 1u);
  EXPECT_NEAR(host::Explosions()[0].point.y, 9.0f, 1e-5f);
}

TEST_F(FlightTest, DeviationAndSplittingAtAHit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float deflect_rnd;
    std::int32_t splitting;
    std::size_t split_beams;
    float intensity;
    std::uint64_t draws;  // two per deviation unless head-on
  };
  // With deviation on, the parent draws two numbers and each split beam two more: 2 + 3 * 2 = 8. A
  // splitting of -2 makes no beams yet still dims the parent, because any non-zero value counts
  // there. A deflect_rnd of zero, below zero or not-a-number turns off deviation, splitting and
  // dimming together.
  const Case cases[] = {
      {10.0f, 3, 3, 0.8f, 8}, {10.0f, 0, 0, 1.0f, 2}, {10.0f, -2, 0, 0.8f, 2},
      {0.0f, 3, 0, 1.0f, 0},  {-5.0f, 3, 0, 1.0f, 0}, {nan, 3, 0, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "deflect_rnd " << c.deflect_rnd << ", splitting " << c.splitting);
    host::ResetWorld();
    host::AddPlane(kUp, 0.0f, 0);
    host::SetTimer(5, 16, 1.0f);
    laser->deflects = 3;
    laser->deflect_rnd = c.deflect_rnd;
    laser->splitting = c.splitting;
    const D3DXVECTOR3 incoming{1.0f, -1.0f, 0.5f};
    zorEntityRef* beam = MakeBeam({0.0f, 0.5f, 0.0f}, incoming);
    Data(beam)->damage_scale = 0.9f;
    // The channel is set on the parent by hand, so a split beam that shows 5 below has taken it
    // from the parent.
    Data(beam)->timer_channel = 5;
    host::SeedRandom(3);
    Update(beam);

    ASSERT_TRUE(Alive(beam));
    const laser_data& parent = *Data(beam);
    EXPECT_EQ(parent.deflections_left, 2);
    EXPECT_EQ(parent.intensity, c.intensity);
    EXPECT_EQ(parent.damage_scale, 0.9f);
    EXPECT_GT(parent.velocity.y, 0.0f);
    // Rotations and the mirror both preserve length, so deviation must not change the speed.
    EXPECT_NEAR(Length(parent.velocity), Length(incoming), 1e-5f);
    EXPECT_EQ(host::RandomDraws(), c.draws);

    const std::vector<zorEntityRef*> split = SplitBeams();
    ASSERT_EQ(split.size(), c.split_beams);
    for (zorEntityRef* child : split) {
      const laser_data& data = *Data(child);
      EXPECT_EQ(child->flags2, BEAM_FLAGS2);
      EXPECT_EQ(child->proc, &BeamProc);
      ExpectVec(child->position, beam->position);
      EXPECT_NEAR(Length(data.velocity), Length(incoming), 1e-5f);
      EXPECT_GT(Dot(data.velocity, incoming), 0.0f);  // deviated, not reflected
      EXPECT_EQ(data.owner_id, 77u);
      // The damage is shared out by the splitting count, here 0.9 over 3, while the parent keeps
      // its full 0.9. The comparison is exact because both sides do the same float division.
      EXPECT_EQ(data.damage_scale, 0.9f / 3.0f);
      // Split beams start with the parent's count after this hit has been taken off: 3 becomes 2.
      EXPECT_EQ(data.deflections_left, 2);
      EXPECT_EQ(data.intensity, 0.8f);
      EXPECT_EQ(data.laser_class, laser.get());
      EXPECT_EQ(data.timer_channel, 5);
      EXPECT_EQ(data.elapsed, 0);
      EXPECT_EQ(data.spare, 0);
    }
    if (split.size() >= 2) {
      EXPECT_NE(Data(split[0])->velocity.x, Data(split[1])->velocity.x);  // angles of their own
    }
  }
}

TEST_F(FlightTest, FailedSplitStopsSplittingAndTheParentStillReflects) {
  host::AddPlane(kUp, 0.0f, 0);
  laser->deflects = 3;
  laser->deflect_rnd = 10.0f;
  laser->splitting = 3;
  zorEntityRef* beam = MakeBeam({0.0f, 0.5f, 0.0f}, {1.0f, -1.0f, 0.0f});
  host::SeedRandom(3);
  // Counted from this call, after the parent exists: the first split beam succeeds, the second
  // fails and the third is never tried.
  host::FailNthEntityCreation(2);
  Update(beam);
  ASSERT_TRUE(Alive(beam));
  EXPECT_EQ(SplitBeams().size(), 1u);
  EXPECT_EQ(Data(beam)->deflections_left, 2);
  EXPECT_GT(Data(beam)->velocity.y, 0.0f);
  // The parent is dimmed for splitting even though only one of the three beams came into being.
  EXPECT_EQ(Data(beam)->intensity, 0.8f);
  // Parent and both attempted split beams deviate before creation; no third attempt.
  EXPECT_EQ(host::RandomDraws(), 6u);
}

// When the beam falls straight along the normal, normal x incoming is zero and gives no axis to
// tilt about. Only the turn about the normal is left, and it cannot move a vector that lies on its
// own axis.
TEST_F(FlightTest, HeadOnHitDrawsOneNumberPerDeviationAndGoesBack) {
  host::AddPlane(kUp, 0.0f, 0);
  laser->deflects = 3;
  laser->deflect_rnd = 30.0f;
  laser->splitting = 2;
  zorEntityRef* beam = MakeBeam({0.0f, 5.0f, 0.0f}, {0.0f, -10.0f, 0.0f});
  host::SeedRandom(3);
  Update(beam);
  ASSERT_TRUE(Alive(beam));
  // One draw for the parent and one for each of the two split beams.
  EXPECT_EQ(host::RandomDraws(), 3u);
  ExpectVec(Data(beam)->velocity, {0.0f, 10.0f, 0.0f}, 1e-4f);
  const std::vector<zorEntityRef*> split = SplitBeams();
  ASSERT_EQ(split.size(), 2u);
  // Split beams are deviated but not mirrored, so they still head for the floor while the parent
  // goes back up.
  for (zorEntityRef* child : split) ExpectVec(Data(child)->velocity, {0.0f, -10.0f, 0.0f}, 1e-4f);
}

// The tilt axis normal x incoming is too short below 0.0001 in double: float(0.0001) is just
// below it, so a beam that grazes by exactly that much is head-on and draws one number.
TEST_F(FlightTest, TiltAxisAtTheThresholdIsComparedInDouble) {
  const float at = 0.0001f;
  // The test rests on this: the float nearest to 0.0001 is slightly smaller than the double.
  // Compared as floats the two would be equal, and the first case would draw two numbers.
  ASSERT_LT(static_cast<double>(at), 0.0001);
  struct Case {
    float sideways;  // the tilt axis's length, with the floor's normal up and a unit fall
    std::uint64_t draws;
  };
  const Case cases[] = {{at, 1}, {std::nextafter(at, 1.0f), 2}, {std::nextafter(at, 0.0f), 1}};
  laser->deflects = 3;
  laser->deflect_rnd = 10.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hexfloat << c.sideways);
    host::ResetWorld();
    host::AddPlane(kUp, 0.0f, 0);
    // With the normal (0, 1, 0) and this velocity the cross product is (0, 0, -sideways), so its
    // length is exactly the value under test.
    zorEntityRef* beam = MakeBeam({0.0f, 0.5f, 0.0f}, {c.sideways, -1.0f, 0.0f});
    host::SeedRandom(3);
    Update(beam);
    ASSERT_TRUE(Alive(beam));
    EXPECT_EQ(host::RandomDraws(), c.draws);
  }
}

// The deviation turns about the normal first, then tilts about normal x incoming, each angle
// spread evenly over [-deflect_rnd, +deflect_rnd] degrees by one random number.
TEST_F(FlightTest, DeviationFollowsTheDrawnNumbers) {
  host::AddPlane(kUp, 0.0f, 0);
  laser->deflects = 3;
  laser->deflect_rnd = 20.0f;
  const D3DXVECTOR3 incoming{3.0f, -2.0f, 1.0f};
  zorEntityRef* beam = MakeBeam({0.0f, 1.0f, 0.0f}, incoming);
  host::SeedRandom(11);
  const std::uint64_t state = host::GetRandomState();
  const float r1 = static_cast<float>(vexRandom_Rand());
  const float r2 = static_cast<float>(vexRandom_Rand());
  // The state is rewound so that Update draws the same two numbers that were just read ahead.
  host::SetRandomState(state);

  const float a = 20.0f * 0.017453292f;
  D3DXMATRIX m;
  D3DXVECTOR3 v = incoming;
  D3DXVECTOR3 turned;
  // Maps a draw of 0 to -a and one of 32767 to +a, where a is 20 degrees in radians, about 0.349.
  D3DXMatrixRotationAxis(&m, &kUp, -a + r1 * (a - (-a)) * (1.0f / 32767.0f));
  D3DXVec3TransformCoord(&turned, &v, &m);
  // The axis comes from the incoming velocity as it was before the first turn, here (1, 0, -3). It
  // need not be of unit length, since D3DXMatrixRotationAxis normalises it.
  D3DXVECTOR3 axis{kUp.y * incoming.z - kUp.z * incoming.y, kUp.z * incoming.x - kUp.x * incoming.z,
                   kUp.x * incoming.y - kUp.y * incoming.x};
  D3DXMatrixRotationAxis(&m, &axis, -a + r2 * (a - (-a)) * (1.0f / 32767.0f));
  D3DXVec3TransformCoord(&v, &turned, &m);

  Update(beam);
  ASSERT_TRUE(Alive(beam));
  // The mirror is applied last, to the velocity that has already been deviated.
  ExpectVec(Data(beam)->velocity, Mirror(v, kUp), 1e-5f);
}

TEST_F(FlightTest, DeviationKeepsTheSpeedAndStaysWithinTheSpread) {
  laser->deflects = 100;
  laser->deflect_rnd = 45.0f;
  laser->splitting = 1;
  // Two rotations add up to at most the sum of their angles, here 90 degrees or about 1.571.
  // Mirroring keeps angles, so the bound also holds between the two reflected velocities compared
  // below.
  const float spread = 2.0f * 45.0f * 0.017453292f;  // two rotations of at most 45 degrees
  const D3DXVECTOR3 incomings[] = {{1.0f, -1.0f, 0.0f},  {0.1f, -3.0f, 2.0f},   {-5.0f, -0.5f, 7.0f},
                                   {0.0f, -9.0f, 1e-3f}, {40.0f, -1.0f, -3.0f}, {-1.0f, -1.0f, -1.0f}};
  host::SeedRandom(5);
  bool deviated = false;
  for (const D3DXVECTOR3& incoming : incomings) {
    SCOPED_TRACE(::testing::Message() << incoming.x << ", " << incoming.y << ", " << incoming.z);
    host::ResetWorld();
    host::AddPlane(kUp, 0.0f, 0);
    zorEntityRef* beam = MakeBeam({0.0f, 20.0f, 0.0f}, incoming);
    // Long enough to fall 30 units from a height of 20. A fall speed of 0.5 gives a 60-second
    // step, with the hit after 40; the lifetime is unaffected because the ticks stay at 16.
    host::SetTimer(0, 16, 30.0f / -incoming.y);  // always reaches the floor
    Update(beam);
    ASSERT_TRUE(Alive(beam));
    const float speed = Length(incoming);
    EXPECT_NEAR(Length(Data(beam)->velocity), speed, speed * 1e-5f);
    const float off = AngleBetween(Data(beam)->velocity, Mirror(incoming, kUp));
    EXPECT_LE(off, spread + 1e-4f);
    // The bound alone would also accept a beam that is never deviated, so at least one must be
    // visibly off the plain reflection.
    deviated = deviated || off > 1e-3f;
    const std::vector<zorEntityRef*> split = SplitBeams();
    ASSERT_EQ(split.size(), 1u);
    EXPECT_NEAR(Length(Data(split[0])->velocity), speed, speed * 1e-5f);
  }
  EXPECT_TRUE(deviated);
}

}  // namespace
}  // namespace wpl::testing
