// Shader service: named shaders behind handles that point at host-owned records, and the
// draw calls of the current frame.

#include <algorithm>
#include <memory>
#include <string>

#include "../engine/shader.h"
#include "host_api.h"
#include "internal.h"

namespace host {
namespace {
struct ShaderRecord {
  std::string name;
};

struct ShaderState {
  std::vector<std::unique_ptr<ShaderRecord>> live;
  std::vector<std::string> failing;
  std::vector<ShaderCall> calls;
  DrawList draws;
  bool keep_draws = true;
};

// Built at compile time, so a draw call reaches it without a check that it is made, and never
// destroyed: a plug-in may still draw while the program's statics are torn down.
union StateHolder {
  constexpr StateHolder() : state() {}
  ~StateHolder() {}
  ShaderState state;
};
constinit StateHolder g_holder;

ShaderState& State() {
  return g_holder.state;
}

std::vector<std::unique_ptr<ShaderRecord>>::iterator FindLive(const void* handle) {
  auto& live = State().live;
  return std::find_if(live.begin(), live.end(),
                      [handle](const auto& record) { return record.get() == handle; });
}

bool Fails(const char* name) {
  const auto& failing = State().failing;
  return std::find(failing.begin(), failing.end(), name) != failing.end();
}

// Component by component: the caller has just written them so, and a wider load of what narrower
// stores wrote waits for them all.
D3DXVECTOR3 ReadVector(const void* source) {
  D3DXVECTOR3 value{0.0f, 0.0f, 0.0f};
  if (source == nullptr) return value;
  const auto* vector = static_cast<const D3DXVECTOR3*>(source);
  value.x = vector->x;
  value.y = vector->y;
  value.z = vector->z;
  return value;
}

// A draw event for the call just made, which the caller has filled on its stack.
void EmitDraw(DrawCall& call) {
  WorldEvent event{};
  event.kind = EventKind::Draw;
  event.entity_id = call.entity_id;
  event.draw = &call;
  internal::Emit(event);
}

[[gnu::noinline]] void EmitBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width,
                                float length, std::uint32_t color, std::uint32_t entity_id) {
  DrawCall call{};
  call.kind = DrawKind::Beam;
  call.shader = shader;
  call.start = start;
  call.end = end;
  call.width = width;
  call.length = length;
  call.color = color;
  call.entity_id = entity_id;
  EmitDraw(call);
}

[[gnu::noinline]] void EmitSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color,
                                  float rotation, std::uint8_t flags, float scale, std::uint32_t entity_id) {
  DrawCall call{};
  call.kind = DrawKind::Sprite;
  call.shader = shader;
  call.start = position;
  call.width = size;
  call.length = rotation;
  call.color = color;
  call.sprite_flags = flags;
  call.sprite_scale = scale;
  call.entity_id = entity_id;
  EmitDraw(call);
}
}  // namespace

void FailShaderName(const char* name) {
  if (name != nullptr) State().failing.emplace_back(name);
}
void ClearShaderFailures() {
  State().failing.clear();
}
std::size_t LiveShaderCount() {
  return State().live.size();
}

std::string ShaderName(const void* handle) {
  const auto found = FindLive(handle);
  return found != State().live.end() ? (*found)->name : std::string();
}

const std::vector<ShaderCall>& ShaderCalls() {
  return State().calls;
}
void ClearShaderCalls() {
  State().calls.clear();
}
const DrawList& FrameDrawList() {
  return State().draws;
}
void ClearDrawList() {
  State().draws.Clear();
}
void SetDrawList(bool keep) {
  ShaderState& state = State();
  state.keep_draws = keep;
  if (!keep) state.draws = DrawList();
}

namespace internal {
void ResetShaders() {
  ShaderState& state = State();
  state.live.clear();
  state.failing.clear();
  state.calls.clear();
  state.draws.Clear();
  state.keep_draws = true;
}
}  // namespace internal

}  // namespace host

extern "C" {

std::int32_t zorShader_CreateShader(const char* name, std::int32_t, DEFAULT_TYPE, void** handle,
                                    std::int32_t) {
  if (handle == nullptr) return 0;
  *handle = nullptr;
  const std::string shown = name != nullptr ? name : "";
  if (shown.empty() || host::Fails(shown.c_str())) {
    host::State().calls.push_back({host::ShaderCallKind::Create, shown, nullptr});
    return 0;
  }
  auto record = std::make_unique<host::ShaderRecord>();
  record->name = shown;
  *handle = record.get();
  host::State().live.push_back(std::move(record));
  host::State().calls.push_back({host::ShaderCallKind::Create, shown, *handle});
  return 1;
}

std::int32_t zorShader_DestroyShader(void** handle) {
  if (handle == nullptr || *handle == nullptr) return 0;
  const auto found = host::FindLive(*handle);
  if (found == host::State().live.end()) {
    *handle = nullptr;  // not ours (or already gone): forget it, free nothing
    return 0;
  }
  host::State().calls.push_back({host::ShaderCallKind::Destroy, (*found)->name, *handle});
  host::State().live.erase(found);
  *handle = nullptr;
  return 1;
}

// The list encodes each call straight from the arguments: a record built aside and read back
// is read in loads wider than the stores that have just filled it, which wait for them all. A
// whole call is built only for a draw event, which a frame of many beams makes none of, apart
// (EmitBeam, EmitSprite), so that the common path keeps no room for one. The entity is asked
// for before the vectors are read, which then need not be kept across the call.
std::int32_t zorShader_DrawBeam(void* shader, D3DXVECTOR3* start, D3DXVECTOR3* end, float width, float length,
                                std::uint32_t color) {
  host::ShaderState& state = host::State();
  const bool event = host::internal::DrawEventsOn();
  if (!state.keep_draws && !event) return 1;  // a frame makes several a beam: none when unasked
  const std::uint32_t entity_id = host::internal::DispatchingEntityId();
  const D3DXVECTOR3 from = host::ReadVector(start);
  const D3DXVECTOR3 to = host::ReadVector(end);
  if (state.keep_draws) state.draws.AddBeam(shader, from, to, width, length, color, entity_id);
  if (event) host::EmitBeam(shader, from, to, width, length, color, entity_id);
  return 1;
}

std::int32_t zorShader_DrawSprite(void* shader, void* position, float size, std::uint32_t color,
                                  float rotation, std::uint8_t flags, float scale) {
  host::ShaderState& state = host::State();
  const bool event = host::internal::DrawEventsOn();
  if (!state.keep_draws && !event) return 1;
  const std::uint32_t entity_id = host::internal::DispatchingEntityId();
  const D3DXVECTOR3 at = host::ReadVector(position);
  if (state.keep_draws) state.draws.AddSprite(shader, at, size, color, rotation, flags, scale, entity_id);
  if (event) host::EmitSprite(shader, at, size, color, rotation, flags, scale, entity_id);
  return 1;
}

}  // extern "C"
