// Entities, messages, the frame driver and picks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "../../engine/messages.h"
#include "../../engine/world.h"
#include "../../host/host_api.h"
#include "../common/host_fixture.h"

namespace {

using Handler = std::function<std::int32_t(zorEntityRef*, void*, std::uint32_t, vexMsgArg, std::uint32_t)>;
// An entity's proc is a plain function pointer, so a handler with captures is kept here and
// reached through Trampoline.
Handler g_handler;

// The proc that Make gives its entities. With no handler set it answers 0, so tests that do not
// care about messages need not install one.
std::int32_t Trampoline(zorEntityRef* entity, void* data, std::uint32_t message, vexMsgArg arg,
                        std::uint32_t aux) {
  return g_handler ? g_handler(entity, data, message, arg, aux) : 0;
}

// One message as it arrived. The id is stored and not the entity, so the log can be read after the
// entity has been freed.
struct Delivery {
  std::uint32_t id;
  std::uint32_t message;
};

class WorldTest : public wpl::testing::HostTest {
 protected:
  // Handlers capture the test's locals by reference, and those are gone once the test body ends.
  // The handler is dropped before the base tears down, so that no late message can run it.
  void TearDown() override {
    g_handler = nullptr;
    HostTest::TearDown();
  }

  // Returns null when creation fails, which the tests of the cap and of the last id rely on. The
  // other tests get a 44-byte data block and the shared proc.
  static zorEntityRef* Make(const D3DXVECTOR3& position = {0, 0, 0}) {
    zorEntityRef* entity = zorWorld_CreateEntity(0x10000, 44, 0);
    if (entity != nullptr) {
      entity->position = position;
      entity->proc = Trampoline;
    }
    return entity;
  }

  // Handler that logs every delivery and then runs extra.
  void Log(std::function<void(zorEntityRef*, void*, std::uint32_t)> extra = nullptr) {
    // extra is captured by value, because the handler outlives this call. The delivery is logged
    // before extra runs, so a message counts even when its handler destroys the entity.
    g_handler = [this, extra](zorEntityRef* entity, void* data, std::uint32_t message, vexMsgArg,
                              std::uint32_t) {
      log_.push_back({entity->id, message});
      if (extra) extra(entity, data, message);
      return 0;
    };
  }

  // Picks the deliveries of one message and keeps their order, which the tests compare as the
  // order of dispatch.
  std::vector<Delivery> Of(std::uint32_t message) const {
    std::vector<Delivery> picked;
    for (const Delivery& d : log_) {
      if (d.message == message) picked.push_back(d);
    }
    return picked;
  }

  std::vector<Delivery> log_;
};

// Reduces entities to their ids for comparison. It reads the records, so none of them may have
// been freed.
std::vector<std::uint32_t> Ids(const std::vector<zorEntityRef*>& entities) {
  std::vector<std::uint32_t> ids;
  for (const zorEntityRef* e : entities) ids.push_back(e->id);
  return ids;
}

std::vector<std::uint32_t> Ids(const std::vector<Delivery>& deliveries) {
  std::vector<std::uint32_t> ids;
  for (const Delivery& d : deliveries) ids.push_back(d.id);
  return ids;
}

// Ids rise from 1 and say nothing about where an entity lies in memory; a destroyed entity's id is
// retired for good.
TEST_F(WorldTest, IdsStartAtOneAndAreNeverReused) {
  zorEntityRef* a = Make();
  zorEntityRef* b = Make();
  zorEntityRef* c = Make();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Ids({a, b, c}), (std::vector<std::uint32_t>{1, 2, 3}));
  const unsigned char* data = static_cast<unsigned char*>(zorWorld_GetEntityData(b));
  for (int i = 0; i < 44; ++i) EXPECT_EQ(data[i], 0);

  zorWorld_DestroyEntity(b);
  zorWorld_DestroyEntity(b);  // harmless
  EXPECT_EQ(zorWorld_FindEntity(2), nullptr);
  EXPECT_EQ(zorWorld_FindEntity(3), c);
  zorEntityRef* d = Make();
  ASSERT_NE(d, nullptr);
  // Id 2 is free by now, yet the new entity gets 4.
  EXPECT_EQ(d->id, 4u);
  EXPECT_EQ(Ids(host::Entities()), (std::vector<std::uint32_t>{1, 3, 4}));
  EXPECT_EQ(host::EntityCount(), 3u);

  // A saved game's ids: the world moves on to them, never back.
  host::SetNextEntityId(100);
  // A lower value is ignored, so the next id stays at 100.
  host::SetNextEntityId(50);
  EXPECT_EQ(host::NextEntityId(), 100u);
  zorEntityRef* e = Make();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->id, 100u);
  EXPECT_EQ(host::NextEntityId(), 101u);

  // The last id is handed out once; after it creation fails rather than wrap to reused ids.
  host::SetNextEntityId(UINT32_MAX);
  zorEntityRef* last = Make();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->id, UINT32_MAX);
  EXPECT_EQ(Make(), nullptr);
  // Lowering the next id does not bring creation back once the last id has been given out.
  host::SetNextEntityId(5);
  EXPECT_EQ(Make(), nullptr);
}

// Covers two ways for creation to fail: too many live entities, and a failure asked for in
// advance.
TEST_F(WorldTest, CreationFailsPastTheCapAndWhenInjected) {
  host::ResetWorld({2});
  zorEntityRef* a = Make();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(Make(), nullptr);
  EXPECT_EQ(Make(), nullptr);
  // The place under the cap is free at once, although the record itself is kept until a frame
  // ends.
  zorWorld_DestroyEntity(a);
  EXPECT_NE(Make(), nullptr) << "the cap counts live entities";

  host::ResetWorld();
  // The count starts at this call: the first creation works, the second fails, and the third works
  // again, so the failure happens once.
  host::FailNthEntityCreation(2);
  EXPECT_NE(Make(), nullptr);
  EXPECT_EQ(Make(), nullptr);
  EXPECT_NE(Make(), nullptr);
}

// Each block is checked for zeros and then filled with 0xAB. A later block that overlapped an
// earlier one would fail the zero check or wipe the earlier block's bytes.
TEST_F(WorldTest, DataBlocksAreZeroFilledOfTheirSizeAndApart) {
  // Sizes that share a slot size, and blocks far larger than a chunk of small ones.
  const std::int32_t sizes[] = {0, 1, 44, 44, 45, 300, 5000, 3 << 20};
  std::vector<std::pair<unsigned char*, std::int32_t>> blocks;
  for (const std::int32_t size : sizes) {
    zorEntityRef* entity = zorWorld_CreateEntity(1, size, 0);
    ASSERT_NE(entity, nullptr) << size;
    auto* data = static_cast<unsigned char*>(zorWorld_GetEntityData(entity));
    // Holds for size 0 too: an entity without data still has a non-null block.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::count(data, data + size, 0), size) << size;
    std::memset(data, 0xAB, static_cast<std::size_t>(size));
    blocks.emplace_back(data, size);
  }
  // Checked after all the blocks exist, so it catches an earlier block that a later creation
  // cleared.
  for (const auto& [data, size] : blocks) EXPECT_EQ(std::count(data, data + size, 0xAB), size) << size;
  for (zorEntityRef* entity : host::Entities()) EXPECT_EQ(entity->flags, 0u);  // records untouched
}

// A pointer counts as an entity only if it is the exact address of a known record; other addresses
// get null or id 0.
TEST_F(WorldTest, OnlyAddressesOfLiveEntitiesAreEntities) {
  zorEntityRef* a = Make();
  zorEntityRef* b = Make();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  zorEntityRef on_stack{};
  // Points 8 bytes into a live record, so a check that merely asked whether the address lies
  // within the entities' memory would accept it.
  const auto* inside = reinterpret_cast<zorEntityRef*>(reinterpret_cast<unsigned char*>(a) + 8);
  EXPECT_EQ(zorWorld_GetEntityData(&on_stack), nullptr);
  EXPECT_EQ(zorWorld_GetEntityData(const_cast<zorEntityRef*>(inside)), nullptr);
  EXPECT_EQ(host::EntityId(inside), 0u);
  zorWorld_DestroyEntity(a);
  host::RunFrame();  // the end of a frame frees it
  EXPECT_EQ(zorWorld_GetEntityData(a), nullptr);
  EXPECT_EQ(host::EntityId(a), 0u);
  EXPECT_EQ(zorWorld_FindEntity(1), nullptr);
  // Freeing one entity leaves its neighbour reachable by id and by address.
  EXPECT_EQ(zorWorld_FindEntity(b->id), b);
  EXPECT_EQ(zorWorld_FindEntity(b->id + 1), nullptr);
  EXPECT_NE(zorWorld_GetEntityData(b), nullptr);
}

// Addresses are reused although ids are not, and the lowest free address goes first.
TEST_F(WorldTest, ANewEntityTakesTheLowestFreedPlace) {
  // So entities made one after another lie one after another, also after churn.
  std::vector<zorEntityRef*> made;
  for (int i = 0; i < 8; ++i) made.push_back(Make());
  // Destroyed in the order 5, 1, 3, so the expected reuse 1, 3, 5 is neither this order nor its
  // reverse.
  for (const int i : {5, 1, 3}) zorWorld_DestroyEntity(made[static_cast<std::size_t>(i)]);
  host::RunFrame();  // the end of a frame frees them
  EXPECT_EQ(Make(), made[1]);
  EXPECT_EQ(Make(), made[3]);
  EXPECT_EQ(Make(), made[5]);
  // The three gaps are filled by now, so the next entity has to lie beyond the eight made first.
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(Make()), reinterpret_cast<std::uintptr_t>(made[7]));
}

// The first entity's update destroys itself and the second. The second must miss its update, and
// neither may be rendered.
TEST_F(WorldTest, DestroyInsideHandlersDuringAFrame) {
  zorEntityRef* self_destroyer = Make();
  zorEntityRef* victim = Make();
  zorEntityRef* survivor = Make();
  // The id is taken before the frame, because the victim's record may be gone after it.
  const std::uint32_t victim_id = victim->id;
  Log([&](zorEntityRef* entity, void* data, std::uint32_t message) {
    if (message != MSG_UPDATE || entity != self_destroyer) return;
    zorWorld_DestroyEntity(entity);
    zorWorld_DestroyEntity(zorWorld_FindEntity(victim_id));
    std::memset(data, 0xAB, 44);  // still ours until the pass ends
    entity->flags = 1;
  });
  host::RunFrame();
  // Entity 1 is listed because its update was logged before the handler destroyed it.
  EXPECT_EQ(Ids(Of(MSG_UPDATE)), (std::vector<std::uint32_t>{1, 3})) << "the victim is skipped";
  EXPECT_EQ(Ids(Of(MSG_RENDER)), (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(Ids(host::Entities()), (std::vector<std::uint32_t>{survivor->id}));
}

// The live list a frame leaves: without what its update or its render destroyed, with what its
// render made, in creation order, each found by id; what was destroyed is freed.
TEST_F(WorldTest, RenderHandlersThatDestroyOrCreateLeaveTheLiveListInOrder) {
  // One way for a frame to change the list. In every case the update of the third entity destroys
  // the second; the flags add what the last entity's render does.
  struct Case {
    const char* name;
    bool render_destroys;  // the last entity's render destroys the first survivor, rendered already
    bool render_creates;
  };
  const Case cases[] = {{"update destroys", false, false},
                        {"render destroys too", true, false},
                        {"render creates", false, true},
                        {"render destroys and creates", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts every case from an empty world; the log belongs to the test and has to be cleared
    // apart.
    host::ResetWorld();
    log_.clear();
    std::vector<zorEntityRef*> made;
    for (int i = 0; i < 5; ++i) made.push_back(Make());
    zorEntityRef* const doomed_in_update = made[1];
    zorEntityRef* const doomed_in_render = made[0];
    zorEntityRef* const last = made[4];
    std::uint32_t created_id = 0;
    // Later the address of a destroyed entity belongs to a new one. Without this flag the second
    // frame's handler would take that new entity for the doomed one and destroy it.
    bool first_frame = true;  // the freed places are taken again after it
    Log([&](zorEntityRef* entity, void*, std::uint32_t message) {
      if (!first_frame) return;
      // The doomed entity comes before this one in the update order, so it has been updated
      // already when it is destroyed.
      if (message == MSG_UPDATE && entity == made[2]) zorWorld_DestroyEntity(doomed_in_update);
      if (message != MSG_RENDER || entity != last) return;
      if (c.render_destroys) zorWorld_DestroyEntity(doomed_in_render);
      if (c.render_creates) created_id = Make()->id;
    });
    host::RunFrame();
    first_frame = false;

    std::vector<std::uint32_t> expected;
    // The doomed entities are told apart by address alone, and only the survivors' ids are read,
    // because the doomed records have been freed.
    for (zorEntityRef* entity : made) {
      if (entity != doomed_in_update && !(c.render_destroys && entity == doomed_in_render))
        expected.push_back(entity->id);
    }
    // The entity made during render has the highest id and is expected at the end.
    if (c.render_creates) expected.push_back(created_id);
    EXPECT_EQ(Ids(host::Entities()), expected);
    EXPECT_EQ(host::EntityCount(), expected.size());
    for (std::uint32_t id : expected) EXPECT_NE(zorWorld_FindEntity(id), nullptr) << id;
    EXPECT_EQ(host::EntityId(doomed_in_update), 0u) << "freed";
    if (c.render_destroys) {
      EXPECT_EQ(host::EntityId(doomed_in_render), 0u) << "freed";
    }

    // A new entity takes the lowest freed place: a stale entry of live would show it twice.
    expected.push_back(Make()->id);
    log_.clear();
    host::RunFrame();
    // The order follows creation and not memory: the newest entity took a freed place in front of
    // older ones and is still rendered last.
    EXPECT_EQ(Ids(Of(MSG_RENDER)), expected) << "the next frame renders the same list and the new one";
  }
}

// A pointer the plug-in took from a pick or a trace stays readable after the entity is
// destroyed, outside a frame too, until a frame ends or the world is reset; nothing finds,
// picks, traces or messages it meanwhile.
TEST_F(WorldTest, DestroyedEntityStaysReadableUntilTheNextFrameEnds) {
  // Runs twice, because either the end of a frame or a reset of the world frees the record.
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "freed by a reset" : "freed by a frame");
    host::ResetWorld();
    zorEntityRef* gone = Make({1, 2, 3});
    ASSERT_NE(gone, nullptr);
    host::SetEntityBox(gone, {-1, -1, -1}, {1, 1, 1});
    // Installs a handler that merely logs, so any message that reached the destroyed entity would
    // be seen.
    Log();
    zorWorld_DestroyEntity(gone);

    EXPECT_EQ(host::EntityId(gone), 1u) << "still a known record";
    EXPECT_NE(zorWorld_GetEntityData(gone), nullptr);
    EXPECT_EQ(gone->position.z, 3.0f);
    D3DXVECTOR3 lo{}, hi{};
    zorWorld_GetEntityBox(gone, &lo, &hi);
    // The box is returned in world space: the position x = 1 plus the box's own 1 makes 2.
    EXPECT_EQ(hi.x, 2.0f);
    EXPECT_EQ(zorWorld_FindEntity(1), nullptr);
    zorEntityRef* picked[4] = {};
    const D3DXVECTOR3 box_min{-10, -10, -10}, box_max{10, 10, 10};
    // The query box holds the entity's box entirely, so finding nothing is due to the destruction;
    // the segment below likewise runs straight through it.
    EXPECT_EQ(zorWorld_PickEntities(&box_min, &box_max, picked, 4, PICK_ENTITIES, 0), 0);
    D3DXVECTOR3 start{1, 2, -10}, end{1, 2, 10};
    EXPECT_EQ(zorWorld_FindIntersection(&start, &end, nullptr, nullptr, 0, 0, 1), 0);
    EXPECT_EQ(zorWorld_SendMessage(gone, MSG_DAMAGE, 0, 0), 0);
    EXPECT_TRUE(log_.empty()) << "a destroyed entity hears nothing";

    if (reset) {
      host::ResetWorld();
    } else {
      host::RunFrame();
    }
    EXPECT_EQ(host::EntityId(gone), 0u) << "freed";
  }
}

// A listener follows entities from their events alone: each creation and destruction names the
// entity and its data block, still readable while its destruction is told.
TEST_F(WorldTest, CreationAndDestructionEventsCarryTheEntityAndItsData) {
  // What the listener saw of one event. The first word of the data is copied out during the event,
  // which shows the block was readable at that moment.
  struct Told {
    host::EventKind kind;
    std::uint32_t id;
    zorEntityRef* entity;
    void* data;
    std::uint32_t first_word;  // of the data block, as the event is told
  };
  std::vector<Told> told;
  host::SetEventListener([&](const host::WorldEvent& e) {
    std::uint32_t word = 0;
    // Message events come without a data block, so their word stays 0.
    if (e.data != nullptr) std::memcpy(&word, e.data, sizeof word);
    told.push_back({e.kind, e.entity_id, e.entity, e.data, word});
  });
  zorEntityRef* first = Make();
  zorEntityRef* second = Make();
  ASSERT_TRUE(first != nullptr && second != nullptr);
  const std::uint32_t marker = 0xC0FFEEu;
  // Marks the second entity's data after its creation was told, so the same block reads 0 in the
  // creation event and the marker in the destruction event.
  std::memcpy(zorWorld_GetEntityData(second), &marker, sizeof marker);
  zorWorld_DestroyEntity(second);
  zorWorld_SendMessage(first, 67, 0, 0);

  ASSERT_EQ(told.size(), 4u);
  const struct {
    host::EventKind kind;
    std::uint32_t id;
    zorEntityRef* entity;
    std::uint32_t first_word;
  } want[] = {{host::EventKind::EntityCreated, first->id, first, 0},
              {host::EventKind::EntityCreated, second->id, second, 0},
              {host::EventKind::EntityDestroyed, second->id, second, marker},
              {host::EventKind::Message, first->id, nullptr, 0}};
  for (std::size_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(told[i].kind, want[i].kind);
    EXPECT_EQ(told[i].entity, want[i].entity);
    // Asking for the destroyed entity's data still works here, because no frame has ended since it
    // was destroyed. The message event names its entity by id alone, hence the null expected
    // there.
    EXPECT_EQ(told[i].data, want[i].entity != nullptr ? zorWorld_GetEntityData(want[i].entity) : nullptr);
    EXPECT_EQ(told[i].id, want[i].id);
    EXPECT_EQ(told[i].first_word, want[i].first_word);
  }
}

// The walk without a copy sees what Entities() lists: the live ones in creation order, also while
// destroyed ones still wait to be freed.
TEST_F(WorldTest, ForEachEntityVisitsTheLiveEntitiesInCreationOrder) {
  const auto visited = [] {
    std::vector<zorEntityRef*> seen;
    host::ForEachEntity([&seen](zorEntityRef* entity) { seen.push_back(entity); });
    return seen;
  };
  EXPECT_TRUE(visited().empty());
  std::vector<zorEntityRef*> made;
  for (int i = 0; i < 5; ++i) made.push_back(Make());
  // Destroys one entity from the middle and the last one, so both a gap and a shortened end are
  // covered.
  zorWorld_DestroyEntity(made[1]);
  zorWorld_DestroyEntity(made[4]);
  EXPECT_EQ(visited(), (std::vector<zorEntityRef*>{made[0], made[2], made[3]}));
  EXPECT_EQ(visited(), host::Entities());
  host::RunFrame();
  // The frame has freed two places, and this entity takes the lower one, in front of older
  // entities. Being visited last shows that the walk goes by creation and not by address.
  zorEntityRef* later = Make();
  EXPECT_EQ(visited(), (std::vector<zorEntityRef*>{made[0], made[2], made[3], later}));
  EXPECT_EQ(visited(), host::Entities());
}

// The update pass does not reach an entity made during it, but the render pass of the same frame
// does.
TEST_F(WorldTest, EntityCreatedInUpdateGetsItsFirstUpdateNextFrame) {
  bool spawned = false;
  Log([&](zorEntityRef*, void*, std::uint32_t message) {
    if (message == MSG_UPDATE && !spawned) {
      // Without this flag the updates of the second frame would make more entities.
      spawned = true;
      Make();
    }
  });
  Make();
  host::RunFrame();
  EXPECT_EQ(Ids(Of(MSG_UPDATE)), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(Ids(Of(MSG_RENDER)), (std::vector<std::uint32_t>{1, 2}));
  log_.clear();
  host::RunFrame();
  EXPECT_EQ(Ids(Of(MSG_UPDATE)), (std::vector<std::uint32_t>{1, 2}));
}

// The handler's answer is the return value, so the call has to wait for the handler; the listener
// is told about the message as well.
TEST_F(WorldTest, SendMessageIsHandledBeforeItReturnsAndReported) {
  std::vector<host::WorldEvent> events;
  host::SetEventListener([&](const host::WorldEvent& e) { events.push_back(e); });
  zorEntityRef* target = Make();
  bool handled = false;
  g_handler = [&](zorEntityRef*, void*, std::uint32_t message, vexMsgArg arg, std::uint32_t aux) {
    // Checks the three values together, so handled is true only if the message, the argument and
    // the second argument arrive in their own places.
    handled = message == 67 && arg == 5 && aux == 9;
    return 7;
  };
  EXPECT_EQ(zorWorld_SendMessage(target, 67, 5, 9), 7);
  EXPECT_TRUE(handled);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, host::EventKind::EntityCreated);
  EXPECT_EQ(events[1].kind, host::EventKind::Message);
  EXPECT_EQ(events[1].message, 67u);
  EXPECT_EQ(events[1].aux, 9u);

  // An entity without a proc can still be sent a message; the answer is then 0.
  target->proc = nullptr;
  EXPECT_EQ(zorWorld_SendMessage(target, 67, 0, 0), 0);
  // Cleared after the sends, so anything left after the frame could only come from the frame
  // itself.
  events.clear();
  target->proc = Trampoline;
  host::RunFrame();
  EXPECT_TRUE(events.empty()) << "the frame driver's own messages are not reported";
}

// Every event names the entity whose handler made it: what a beam splits off or blows up is its.
TEST_F(WorldTest, EventsMadeInAHandlerNameItsEntity) {
  std::vector<host::WorldEvent> events;
  host::SetEventListener([&](const host::WorldEvent& e) { events.push_back(e); });
  zorEntityRef* parent = Make();
  const D3DXVECTOR3 point{0, 0, 0}, normal{0, 1, 0}, velocity{0, 0, 0};
  g_handler = [&](zorEntityRef*, void*, std::uint32_t message, vexMsgArg, std::uint32_t) {
    if (message != 67) return 0;
    Make();
    // No surface is passed, so the explosion sends no damage message and adds one event to the
    // list below.
    zorWorld_Explode(3, &point, &normal, &velocity, nullptr, 0, 10, 0.0f, 0.0f, 0, 0);
    return 1;
  };
  zorWorld_SendMessage(parent, 67, 0, 0);
  Make();
  const std::uint32_t parent_id = host::EntityId(parent);
  // The message comes from the test and has source 0, and it is listed ahead of what its handler
  // made. The last creation is 0 again, so the source ends with the handler.
  const struct {
    host::EventKind kind;
    std::uint32_t source_id;
  } want[] = {{host::EventKind::EntityCreated, 0},
              {host::EventKind::Message, 0},
              {host::EventKind::EntityCreated, parent_id},
              {host::EventKind::Explosion, parent_id},
              {host::EventKind::EntityCreated, 0}};
  ASSERT_EQ(events.size(), std::size(want));
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, want[i].kind);
    EXPECT_EQ(events[i].source_id, want[i].source_id);
  }
}

// A pick returns the boxes that overlap the query, in creation order, up to the capacity given.
TEST_F(WorldTest, PickFindsOverlappingBoxesInCreationOrder) {
  zorEntityRef* near = Make({0, 0, 0});
  zorEntityRef* edge = Make({3, 0, 0});
  zorEntityRef* far = Make({10, 0, 0});
  Make({0, 0, 0});  // no box: never picked
  for (zorEntityRef* e : {near, edge, far}) host::SetEntityBox(e, {-1, -1, -1}, {1, 1, 1});

  struct Case {
    D3DXVECTOR3 min, max;
    int capacity;
    std::vector<std::uint32_t> ids;
  };
  // The edge entity stands at x = 3 with a half width of 1, so its box spans 2 to 4. With a
  // capacity of 2 the wide query drops the third entity, and with 0 it writes none.
  const Case cases[] = {
      {{-2, -2, -2}, {2, 2, 2}, 32, {1, 2}},  // edge box touches x = 2 inclusively
      {{-2, -2, -2}, {20, 2, 2}, 32, {1, 2, 3}},
      {{-2, -2, -2}, {20, 2, 2}, 2, {1, 2}},
      {{-2, -2, -2}, {20, 2, 2}, 0, {}},
      {{20, 2, 2}, {-2, -2, -2}, 32, {}},  // inverted
      {{5, 5, 5}, {6, 6, 6}, 32, {}},
  };
  for (const Case& c : cases) {
    zorEntityRef* out[32] = {};
    // The id to skip, 4, belongs to the entity without a box, so it removes nothing from the
    // expected lists.
    const int count = zorWorld_PickEntities(&c.min, &c.max, out, c.capacity, PICK_ENTITIES, 4);
    // The guard keeps a negative count from forming a range that ends before it begins.
    EXPECT_EQ(Ids(std::vector<zorEntityRef*>(out, out + std::max(count, 0))), c.ids);
  }

  D3DXVECTOR3 min{}, max{};
  zorWorld_GetEntityBox(edge, &min, &max);
  EXPECT_FLOAT_EQ(min.x, 2.0f);
  EXPECT_FLOAT_EQ(max.x, 4.0f);
}

// Boxes are kept apart from the records, by id: set in any order, they are picked in creation
// order; a box set again replaces the first; one set on a destroyed entity is read back, never
// picked or traced.
TEST_F(WorldTest, BoxesSetInAnyOrderOrAgainArePickedOnceInCreationOrder) {
  // Gets a large box and then a small one; the small one has its corners swapped and is still read
  // back as -1 to 1.
  zorEntityRef* first = Make({0, 0, 0});
  zorEntityRef* second = Make({3, 0, 0});
  zorEntityRef* gone = Make({6, 0, 0});
  // The second entity's box is set before the first's, so a pick that followed the order of
  // setting would return 2 before 1.
  host::SetEntityBox(second, {-1, -1, -1}, {1, 1, 1});
  host::SetEntityBox(first, {-5, -5, -5}, {5, 5, 5});
  host::SetEntityBox(first, {1, 1, 1}, {-1, -1, -1});  // again, corners swapped
  zorWorld_DestroyEntity(gone);
  // Set after the destruction: the box can be read back until the record is freed, but the pick
  // below does not return the entity.
  host::SetEntityBox(gone, {-1, -1, -1}, {1, 1, 1});

  zorEntityRef* out[8] = {};
  const D3DXVECTOR3 all_min{-20, -20, -20}, all_max{20, 20, 20};
  const int count = zorWorld_PickEntities(&all_min, &all_max, out, 8, PICK_ENTITIES, 0);
  EXPECT_EQ(Ids(std::vector<zorEntityRef*>(out, out + std::max(count, 0))),
            (std::vector<std::uint32_t>{1, 2}));
  const D3DXVECTOR3 outer_min{3.5f, -2, -2}, outer_max{4.5f, 2, 2};  // the first's first box reached here
  // The query spans x from 3.5 to 4.5. It lies inside the first entity's old box, which reached 5,
  // but outside the new one, which ends at 1; the second's box, 2 to 4, overlaps it.
  EXPECT_EQ(zorWorld_PickEntities(&outer_min, &outer_max, out, 8, PICK_ENTITIES, 0), 1);
  EXPECT_EQ(out[0], second);

  const struct {
    zorEntityRef* entity;
    float min_x;
    float max_x;
  } cases[] = {{first, -1.0f, 1.0f}, {second, 2.0f, 4.0f}, {gone, 5.0f, 7.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity->id);
    D3DXVECTOR3 min{}, max{};
    zorWorld_GetEntityBox(c.entity, &min, &max);
    EXPECT_EQ(min.x, c.min_x);
    EXPECT_EQ(max.x, c.max_x);
  }
  // This segment passes through the middle of the destroyed entity's box, which spans 5 to 7 in x,
  // and would hit it if the entity were live.
  D3DXVECTOR3 start{6, 0, -10}, end{6, 0, 10};
  EXPECT_EQ(zorWorld_FindIntersection(&start, &end, nullptr, nullptr, 0, 0, 1), 0) << "the destroyed one";
}

}  // namespace
