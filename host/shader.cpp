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

ShaderState& State() {
  static auto* state = new ShaderState;
  return *state;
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

// The list takes the call when kept, and a draw event shows it when asked. The caller fills it on
// its stack, and the list reads it back field by field, each a load of the width it was stored
// with: a wide load of what narrower stores have just written waits for them all.
void AddDraw(DrawCall& call) {
  ShaderState& state = State();
  call.entity_id = internal::DispatchingEntityId();
  if (state.keep_draws) state.draws.Add(call);
  if (!internal::DrawEventsOn()) return;  // a frame makes several a beam: none when unasked
  WorldEvent event{};
  event.kind = EventKind::Draw;
  event.entity_id = call.entity_id;
  event.draw = &call;
  internal::Emit(event);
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

std::int32_t zorShader_DrawBeam(void* shader, D3DXVECTOR3* start, D3DXVECTOR3* end, float width, float length,
                                std::uint32_t color) {
  if (!host::State().keep_draws && !host::internal::DrawEventsOn()) return 1;
  host::DrawCall call{};
  call.kind = host::DrawKind::Beam;
  call.shader = shader;
  call.start = host::ReadVector(start);
  call.end = host::ReadVector(end);
  call.width = width;
  call.length = length;
  call.color = color;
  host::AddDraw(call);
  return 1;
}

std::int32_t zorShader_DrawSprite(void* shader, void* position, float size, std::uint32_t color,
                                  float rotation, std::uint8_t flags, float scale) {
  if (!host::State().keep_draws && !host::internal::DrawEventsOn()) return 1;
  host::DrawCall call{};
  call.kind = host::DrawKind::Sprite;
  call.shader = shader;
  call.start = host::ReadVector(position);
  call.width = size;
  call.length = rotation;
  call.color = color;
  call.sprite_flags = flags;
  call.sprite_scale = scale;
  host::AddDraw(call);
  return 1;
}

}  // extern "C"
