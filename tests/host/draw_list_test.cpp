// The packed draw list: every call reads back bit for bit, across kinds, shaders and blocks.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "../../host/draw_list.h"
#include "../common/draw_call_match.h"

namespace {

static_assert(std::forward_iterator<host::DrawList::Iterator>);

const void* Shader(std::uintptr_t n) {
  return reinterpret_cast<const void*>(n * 16);
}

float Bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

host::DrawCall Base(host::DrawKind kind) {
  host::DrawCall call{};
  call.kind = kind;
  call.shader = Shader(kind == host::DrawKind::Beam ? 1 : 2);
  call.start = {1.0f, 2.0f, 3.0f};
  call.end = {4.0f, 5.0f, 6.0f};
  call.width = 0.5f;
  call.length = 8.0f;
  call.color = 0xFF00FF00u;
  call.sprite_scale = 1.0f;
  call.entity_id = 7;
  call.sprite_flags = 2;
  return call;
}

// Every call of the list, read back, against what was added.
void ExpectReadsBack(const host::DrawList& list, const std::vector<host::DrawCall>& added) {
  ASSERT_EQ(list.size(), added.size());
  EXPECT_EQ(list.empty(), added.empty());
  std::size_t i = 0;
  for (const host::DrawCall& d : list) {
    ASSERT_LT(i, added.size());
    EXPECT_TRUE(wpl::testing::SameDrawCall(d, added[i])) << "call " << i;
    ++i;
  }
  EXPECT_EQ(i, added.size());
  const std::vector<host::DrawCall> copied = list.ToVector();
  ASSERT_EQ(copied.size(), added.size());
  for (std::size_t j = 0; j < added.size(); ++j) {
    EXPECT_TRUE(wpl::testing::SameDrawCall(copied[j], added[j])) << "call " << j << " of ToVector";
  }
}

// Adds the calls one by one, the last one added readable after each.
void AddAll(host::DrawList& list, const std::vector<host::DrawCall>& calls) {
  for (const host::DrawCall& call : calls) {
    list.Add(call);
    ASSERT_TRUE(wpl::testing::SameDrawCall(list.back(), call));
  }
}

// Calls whose every field is random bits, of either kind, with a few shaders and entities.
std::vector<host::DrawCall> RandomCalls(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<host::DrawCall> calls;
  for (std::size_t i = 0; i < count; ++i) {
    host::DrawCall call{};
    call.kind = random() % 2 == 0 ? host::DrawKind::Beam : host::DrawKind::Sprite;
    call.shader = Shader(random() % 4);
    call.start = {Bits(random()), Bits(random()), Bits(random())};
    call.end = {Bits(random()), Bits(random()), Bits(random())};
    call.width = Bits(random());
    call.length = Bits(random());
    call.color = random();
    call.sprite_scale = Bits(random());
    call.entity_id = random() % 3;
    call.sprite_flags = static_cast<std::uint8_t>(random());
    calls.push_back(call);
  }
  return calls;
}

// Each field changed alone, to ordinary values and to those a float compare gets wrong, in calls
// of both kinds interleaved: a field left out, or taken from the wrong kind's previous call,
// reads back wrong.
TEST(DrawListTest, EachFieldReadsBackBitForBit) {
  const std::uint32_t kQuietNaN = 0x7FC00001u, kNegativeNaN = 0xFFFFFFFFu, kMinusZero = 0x80000000u;
  const struct {
    const char* field;
    std::function<void(host::DrawCall&)> change;
  } cases[] = {
      {"shader", [](host::DrawCall& d) { d.shader = Shader(3); }},
      {"shader null", [](host::DrawCall& d) { d.shader = nullptr; }},
      {"start.x", [](host::DrawCall& d) { d.start.x = -1.5f; }},
      {"start.y NaN", [&](host::DrawCall& d) { d.start.y = Bits(kQuietNaN); }},
      {"start.z -0.0", [&](host::DrawCall& d) { d.start.z = Bits(kMinusZero); }},
      {"end.x NaN", [&](host::DrawCall& d) { d.end.x = Bits(kNegativeNaN); }},
      {"end.y", [](host::DrawCall& d) { d.end.y = std::numeric_limits<float>::infinity(); }},
      {"end.z denormal", [](host::DrawCall& d) { d.end.z = std::numeric_limits<float>::denorm_min(); }},
      {"width -0.0", [&](host::DrawCall& d) { d.width = Bits(kMinusZero); }},
      {"width 0.0", [](host::DrawCall& d) { d.width = 0.0f; }},
      {"length NaN", [&](host::DrawCall& d) { d.length = Bits(kQuietNaN); }},
      {"color", [](host::DrawCall& d) { d.color = 0x80FFFFFFu; }},
      {"sprite_scale", [](host::DrawCall& d) { d.sprite_scale = 2.5f; }},
      {"entity_id", [](host::DrawCall& d) { d.entity_id = 0xFFFFFFFFu; }},
      {"entity_id 0", [](host::DrawCall& d) { d.entity_id = 0; }},
      {"kind",
       [](host::DrawCall& d) {
         d.kind = d.kind == host::DrawKind::Beam ? host::DrawKind::Sprite : host::DrawKind::Beam;
       }},
      {"sprite_flags", [](host::DrawCall& d) { d.sprite_flags = 0xFF; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::vector<host::DrawCall> calls;
    for (const host::DrawKind kind : {host::DrawKind::Beam, host::DrawKind::Sprite}) {
      const host::DrawKind other =
          kind == host::DrawKind::Beam ? host::DrawKind::Sprite : host::DrawKind::Beam;
      host::DrawCall changed = Base(kind);
      c.change(changed);
      calls.push_back(Base(kind));
      calls.push_back(changed);
      calls.push_back(Base(other));  // the other kind between: its fields must not leak in
      calls.push_back(changed);
      calls.push_back(Base(kind));
      calls.push_back(changed);
      calls.push_back(changed);
    }
    host::DrawList list;
    AddAll(list, calls);
    ExpectReadsBack(list, calls);
  }
}

// Calls from the draw entry points' arguments among whole calls added of every field: each reads
// back as the whole call of those arguments, the fields its kind leaves unused zero.
TEST(DrawListTest, CallsFromArgumentsReadBackAsWholeCalls) {
  const std::vector<host::DrawCall> whole = RandomCalls(200, 6);
  host::DrawList list;
  std::vector<host::DrawCall> expected;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const host::DrawCall& w = whole[i];
    host::DrawCall made{};
    made.kind = w.kind;
    made.shader = w.shader;
    made.start = w.start;
    made.width = w.width;
    made.length = w.length;
    made.color = w.color;
    made.entity_id = w.entity_id;
    switch (i % 3) {
      case 0:
        list.Add(w);
        made = w;
        break;
      case 1:
        made.kind = host::DrawKind::Beam;
        made.end = w.end;
        list.AddBeam(w.shader, w.start, w.end, w.width, w.length, w.color, w.entity_id);
        break;
      default:
        made.kind = host::DrawKind::Sprite;
        made.sprite_flags = w.sprite_flags;
        made.sprite_scale = w.sprite_scale;
        list.AddSprite(w.shader, w.start, w.width, w.color, w.length, w.sprite_flags, w.sprite_scale,
                       w.entity_id);
        break;
    }
    ASSERT_TRUE(wpl::testing::SameDrawCall(list.back(), made)) << "call " << i;
    expected.push_back(made);
  }
  ExpectReadsBack(list, expected);
}

// Calls as a frame of beams makes them through the entry points: a beam and its dots each,
// most fields as the previous call of the kind had them, the positions, colors, sizes and
// entities changing or repeating, and now and then a shader, rotation, scale or flags changed;
// across blocks, and again after a clear, with the other kind first.
TEST(DrawListTest, FramesOfBeamCallsReadBackAcrossBlocksAndClears) {
  std::mt19937 random(9);
  const auto pick = [&random](std::uint32_t a, std::uint32_t b) { return random() % 4 == 0 ? b : a; };
  host::DrawList list;
  for (const bool sprite_first : {false, true}) {
    list.Clear();
    std::vector<host::DrawCall> expected;
    for (std::uint32_t beam = 0; beam < 8000; ++beam) {
      host::DrawCall b{};
      b.kind = host::DrawKind::Beam;
      b.shader = Shader(pick(1, 5));
      b.start = {Bits(random()), Bits(pick(7, random())), 1.0f};
      b.end = {Bits(pick(8, random())), 2.0f, Bits(random())};
      b.width = Bits(pick(9, random()));
      b.length = Bits(pick(10, 11));
      b.color = pick(0xFF00FF00u, random());
      b.entity_id = pick(beam, beam + 1);
      for (int dot = 0; dot < 4; ++dot) {
        if (dot == 0 && !sprite_first) {
          list.AddBeam(b.shader, b.start, b.end, b.width, b.length, b.color, b.entity_id);
          expected.push_back(b);
          continue;
        }
        host::DrawCall s{};
        s.kind = host::DrawKind::Sprite;
        s.shader = Shader(random() % 64 == 0 ? 6 : 2);
        s.start = {Bits(random()), Bits(pick(3, random())), Bits(random())};
        s.width = Bits(pick(12, random()));
        s.length = Bits(random() % 64 == 0 ? 13 : 0);
        s.color = pick(b.color, random());
        s.sprite_scale = random() % 64 == 0 ? 2.0f : 1.0f;
        s.sprite_flags = random() % 64 == 0 ? 1 : 0;
        s.entity_id = pick(b.entity_id, 0);
        list.AddSprite(s.shader, s.start, s.width, s.color, s.length, s.sprite_flags, s.sprite_scale,
                       s.entity_id);
        ASSERT_TRUE(wpl::testing::SameDrawCall(list.back(), s));
        expected.push_back(s);
      }
      if (sprite_first) {
        list.AddBeam(b.shader, b.start, b.end, b.width, b.length, b.color, b.entity_id);
        expected.push_back(b);
      }
    }
    ExpectReadsBack(list, expected);
    EXPECT_GT(list.HeapBytes(), std::size_t{2} * 64 * 1024) << "more than one block";
  }
}

// The first call of each kind against all-zero fields, and a list of zero calls.
TEST(DrawListTest, ZeroCallsAndTheFirstCallsOfEachKind) {
  host::DrawList list;
  ExpectReadsBack(list, {});
  EXPECT_TRUE(list.begin() == list.end());
  const std::vector<host::DrawCall> calls = {host::DrawCall{}, Base(host::DrawKind::Sprite), host::DrawCall{},
                                             Base(host::DrawKind::Beam)};
  AddAll(list, calls);
  ExpectReadsBack(list, calls);
}

// Past the shader table's room, shaders are stored whole; those in the table stay readable.
TEST(DrawListTest, MoreShadersThanTheTableHolds) {
  std::vector<host::DrawCall> calls;
  for (std::uintptr_t round = 0; round < 3; ++round) {
    for (std::uintptr_t n = 0; n < 600; ++n) {
      host::DrawCall call = Base(n % 2 == 0 ? host::DrawKind::Beam : host::DrawKind::Sprite);
      call.shader = Shader((n * 7 + round) % 600 + 100);
      calls.push_back(call);
    }
  }
  host::DrawList list;
  AddAll(list, calls);
  ExpectReadsBack(list, calls);
}

// Many blocks' worth, then cleared: the blocks are kept and the next calls read back alone.
TEST(DrawListTest, ManyBlocksAndClearThenReuse) {
  host::DrawList list;
  const std::vector<host::DrawCall> first = RandomCalls(20000, 1);
  AddAll(list, first);
  ExpectReadsBack(list, first);
  const std::size_t held = list.HeapBytes();
  EXPECT_GT(held, 20000u * 40u) << "the calls' bytes at least";

  list.Clear();
  ExpectReadsBack(list, {});
  EXPECT_EQ(list.HeapBytes(), held) << "blocks kept for reuse";
  const std::vector<host::DrawCall> second = RandomCalls(15000, 2);
  AddAll(list, second);
  ExpectReadsBack(list, second);
  EXPECT_EQ(list.HeapBytes(), held) << "the kept blocks reused";
}

// Calls alike but for their positions, as a frame of beams makes them, take far less than whole.
TEST(DrawListTest, RepeatedFieldsAreNotStored) {
  host::DrawList list;
  for (int i = 0; i < 100000; ++i) {
    host::DrawCall call = Base(host::DrawKind::Sprite);
    call.start = {static_cast<float>(i), static_cast<float>(i) * 0.5f, 1.0f + static_cast<float>(i)};
    list.Add(call);
  }
  EXPECT_LT(list.HeapBytes(), 100000u * 20u);
}

// A copy reads back as the original and both take further calls on their own; a moved-from list
// is empty and takes calls again.
TEST(DrawListTest, CopiesAndMovesAreListsOfTheirOwn) {
  const std::vector<host::DrawCall> calls = RandomCalls(5000, 3);
  const std::vector<host::DrawCall> more = RandomCalls(3000, 4);
  host::DrawList list;
  AddAll(list, calls);

  host::DrawList copy = list;
  ExpectReadsBack(copy, calls);
  EXPECT_LE(copy.HeapBytes(), list.HeapBytes()) << "no more than the bytes in use";
  AddAll(copy, more);
  std::vector<host::DrawCall> both = calls;
  both.insert(both.end(), more.begin(), more.end());
  ExpectReadsBack(copy, both);
  ExpectReadsBack(list, calls);
  copy.Clear();
  AddAll(copy, more);
  ExpectReadsBack(copy, more);

  host::DrawList assigned;
  assigned.Add(Base(host::DrawKind::Beam));
  assigned = list;
  ExpectReadsBack(assigned, calls);

  host::DrawList moved = std::move(list);
  ExpectReadsBack(moved, calls);
  ExpectReadsBack(list, {});  // a moved-from list is empty
  AddAll(list, more);
  ExpectReadsBack(list, more);
}

// A copy, or a list assigned one, goes on from the writer's entity id: its last call reads back
// with it, and a next call of the same id or of another reads back as added.
TEST(DrawListTest, CopiesGoOnFromTheWritersEntityId) {
  struct Case {
    std::uint32_t last;
    std::uint32_t next;
  };
  const Case cases[] = {{7, 0}, {7, 7}, {7, 8}, {0, 0}, {0, 7}, {0xFFFFFFFFu, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "last " << c.last << ", next " << c.next);
    host::DrawCall last = Base(host::DrawKind::Beam);
    last.entity_id = c.last;
    host::DrawCall next = Base(host::DrawKind::Sprite);
    next.entity_id = c.next;
    host::DrawList list;
    list.Add(last);

    host::DrawList copy = list;
    host::DrawList assigned;
    assigned.Add(Base(host::DrawKind::Sprite));
    assigned = list;
    for (host::DrawList* made : {&copy, &assigned}) {
      EXPECT_TRUE(wpl::testing::SameDrawCall(made->back(), last));
      made->Add(next);
      ExpectReadsBack(*made, {last, next});
    }
  }
}

// Two iterators over one list walk it on their own.
TEST(DrawListTest, IteratorsAreIndependent) {
  const std::vector<host::DrawCall> calls = RandomCalls(50, 5);
  host::DrawList list;
  AddAll(list, calls);
  host::DrawList::Iterator a = list.begin();
  std::advance(a, 10);
  host::DrawList::Iterator b = list.begin();
  const host::DrawList::Iterator kept = b++;
  EXPECT_TRUE(wpl::testing::SameDrawCall(*kept, calls[0]));
  EXPECT_TRUE(wpl::testing::SameDrawCall(*b, calls[1]));
  EXPECT_TRUE(wpl::testing::SameDrawCall(*a, calls[10]));
  EXPECT_EQ(std::distance(list.begin(), list.end()), 50);
}

}  // namespace
