#pragma once
// What tests and the sandbox see of the stand-in engine: settings, fault injection,
// the frame driver and the records the engine keeps of what the plug-in did.
// Everything here runs on the engine's one thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../engine/export.h"
#include "../engine/kernel.h"
#include "../engine/platform.h"
#include "../engine/vecmath.h"
#include "../engine/world.h"
#include "draw_list.h"

class vexObjClass;

namespace host {

// ---- console -------------------------------------------------------------------------------
// Receives every printed text; an empty sink prints to stdout.
using ConsoleSink = std::function<void(std::string_view text)>;
ENGINE_API void SetConsoleSink(ConsoleSink sink);
// The variable of that name, or null; variables live as long as the engine library.
ENGINE_API vexVariable* FindVar(const char* name);
ENGINE_API void SetVarInt(const char* name, std::int32_t value);

// ---- timers --------------------------------------------------------------------------------
// Sets what vexTimer_GetDeltaTicks / vexTimer_GetDeltaTime answer for a channel.
ENGINE_API void SetTimer(std::int32_t channel, std::uint32_t ticks, float delta_time);
ENGINE_API void ClearTimers();

// ---- random numbers ------------------------------------------------------------------------
ENGINE_API void SeedRandom(std::uint32_t seed);
// The generator's whole state, for saved games.
ENGINE_API std::uint64_t GetRandomState();
ENGINE_API void SetRandomState(std::uint64_t state);
// Numbers drawn since the last seed.
ENGINE_API std::uint64_t RandomDraws();

// ---- leak tracker --------------------------------------------------------------------------
struct TrackedBlockInfo {
  const void* block;
  std::string file;
  int line;
};
struct FailedAllocInfo {
  std::uint32_t bytes;
  std::string file;
  int line;
};
ENGINE_API std::vector<TrackedBlockInfo> LiveBlocks();
ENGINE_API std::size_t LiveBlockCount();
ENGINE_API std::vector<FailedAllocInfo> FailedAllocs();
ENGINE_API void ClearFailedAllocs();
// Makes the leak tracker refuse the nth tracked block from now (1: the next one), which the
// plug-in's test builds then free and report as a failed allocation; 0 disarms.
ENGINE_API void FailNthAllocation(int nth);
// Global-memory allocations tried since the engine was reset (ResetAll), failed ones included.
ENGINE_API std::uint64_t AllocationAttempts();

// ---- shaders -------------------------------------------------------------------------------
enum class ShaderCallKind { Create, Destroy };
struct ShaderCall {
  ShaderCallKind kind;
  std::string name;
  void* handle;  // the handle made or destroyed; null for a failed create
};
// Shaders of this name fail to be created (the handle stays null).
ENGINE_API void FailShaderName(const char* name);
ENGINE_API void ClearShaderFailures();
ENGINE_API std::size_t LiveShaderCount();
// Name of a live shader, or empty.
ENGINE_API std::string ShaderName(const void* handle);
ENGINE_API const std::vector<ShaderCall>& ShaderCalls();
ENGINE_API void ClearShaderCalls();

// Draw calls collected since the current frame began (or since ClearDrawList), while kept.
ENGINE_API const DrawList& FrameDrawList();
ENGINE_API void ClearDrawList();
// Whether draw calls are kept for FrameDrawList: on until turned off, and again after ResetAll.
// Off, the list is empty and its memory returned: a world of many beams that nothing reads the
// list of holds none. Draw events are made either way when asked.
ENGINE_API void SetDrawList(bool keep);

// ---- object registry -----------------------------------------------------------------------
// Registers a class under a name; the caller keeps it alive while it is registered.
ENGINE_API void RegisterClass(const char* name, vexObjClass* cls);
ENGINE_API void UnregisterClass(const char* name);
ENGINE_API void ClearRegistry();

// ---- world ---------------------------------------------------------------------------------
struct WorldSettings {
  std::size_t entity_cap = 4096;  // live entities; creation past it returns null
};
// Destroys every entity and all geometry, clears the records and applies settings.
ENGINE_API void ResetWorld(const WorldSettings& settings = {});

// Static geometry. Each piece carries its own surface flags and material.
ENGINE_API void AddBox(const D3DXVECTOR3& min, const D3DXVECTOR3& max, std::uint8_t surface_flags,
                       std::uint32_t material = 0);
// A convex planar quad p0 p1 p2 p3, two-sided; its normal faces the tracer.
ENGINE_API void AddQuad(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                        const D3DXVECTOR3& p3, std::uint8_t surface_flags, std::uint32_t material = 0);
// An infinite plane dot(normal, x) = offset; solid on the side against the normal.
ENGINE_API void AddPlane(const D3DXVECTOR3& normal, float offset, std::uint8_t surface_flags,
                         std::uint32_t material = 0);

// Entity box, relative to the entity's position; an entity without one is never traced or picked.
ENGINE_API void SetEntityBox(zorEntityRef* entity, const D3DXVECTOR3& min, const D3DXVECTOR3& max);
ENGINE_API std::uint32_t EntityId(const zorEntityRef* entity);
ENGINE_API std::size_t EntityCount();
// Live entities in creation order.
ENGINE_API std::vector<zorEntityRef*> Entities();
// Visits the live entities in creation order without copying the list; visit must neither create
// nor destroy entities.
ENGINE_API void ForEachEntity(const std::function<void(zorEntityRef* entity)>& visit);
// Makes the nth entity creation from now fail (1: the next one); 0 disarms.
ENGINE_API void FailNthEntityCreation(int nth);
// While on, a trace that hits an entity reports kind 4 with a null entity, as the engine may.
ENGINE_API void SetNamelessTraceEntities(bool on);
// Entity creations tried since the engine was reset (ResetAll), past the cap check; failed ones
// included.
ENGINE_API std::uint64_t EntityCreationAttempts();
// The id the next created entity gets; 0 once every id has been handed out.
ENGINE_API std::uint32_t NextEntityId();
// The next created entity gets id, as after a saved game; ids never go back, so a smaller
// id than NextEntityId() is ignored.
ENGINE_API void SetNextEntityId(std::uint32_t id);

ENGINE_API void SetCamera(const D3DXVECTOR3& position, const D3DXVECTOR3& direction = {0, 0, 1});

// One frame: MSG_UPDATE to every entity alive at its start, then MSG_RENDER to every entity
// then alive, the draw list holding that frame's calls. Timers are not changed. Entities
// destroyed since the last frame ended stay readable (flagged, never picked, traced or sent a
// message) until here, where they are freed.
ENGINE_API void RunFrame();

struct ExplosionRecord {
  std::int32_t material;
  D3DXVECTOR3 point;
  D3DXVECTOR3 normal;
  D3DXVECTOR3 velocity;
  zorSurfaceInfo surface;
  std::uint32_t owner;
  std::int32_t damage;
  float impulse;
  float rot_impulse;
  std::int32_t signature;
  std::uint8_t flags;
};
// Explosions since the world was reset or the list cleared.
ENGINE_API const std::vector<ExplosionRecord>& Explosions();
ENGINE_API void ClearExplosions();
ENGINE_API const std::vector<std::int32_t>& PrecachedMaterials();

// Events as they happen, for logs and tests.
enum class EventKind { EntityCreated, EntityDestroyed, Explosion, Message, Draw };
struct WorldEvent {
  EventKind kind;
  std::uint32_t entity_id;           // created, destroyed, message target, or drawing entity
  zorEntityRef* entity;              // EntityCreated and EntityDestroyed only; readable meanwhile
  void* data;                        // the same entity's data block (zorWorld_GetEntityData)
  std::uint32_t message;             // Message only
  vexMsgArg arg;                     // Message only
  std::uint32_t aux;                 // Message only
  const ExplosionRecord* explosion;  // Explosion only
  const DrawCall* draw;              // Draw only; readable while the listener runs
  std::uint32_t source_id;           // entity whose message handler made the event; 0 for none
};
using EventListener = std::function<void(const WorldEvent& event)>;
// Which messages reach the listener: MSG_UPDATE and MSG_RENDER from the frame driver are
// not reported; messages sent through zorWorld_SendMessage are.
ENGINE_API void SetEventListener(EventListener listener);
// Whether each draw call is reported as a Draw event too; off until asked, and again after
// ResetAll. The frame's draw list (FrameDrawList) is kept either way.
ENGINE_API void SetDrawEvents(bool on);

// Resets console sink (and draw events off), timers, random seed (1), registry, shader records,
// world and fault injection; console variables return to their defaults at the same addresses, and live
// tracked blocks are kept.
ENGINE_API void ResetAll();

}  // namespace host
