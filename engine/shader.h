#pragma once
// Shader service: named shaders behind opaque handles, and the two draw calls.

#include <cstdint>

#include "export.h"
#include "vecmath.h"

enum DEFAULT_TYPE : std::int32_t {
  DEFAULT_NONE = 0,
};

extern "C" {
// Writes the new shader's handle through handle (null when the name cannot be made).
ENGINE_API std::int32_t zorShader_CreateShader(const char* name, std::int32_t flags, DEFAULT_TYPE fallback,
                                               void** handle, std::int32_t options);
// Releases the shader and leaves the handle null.
ENGINE_API std::int32_t zorShader_DestroyShader(void** handle);
ENGINE_API std::int32_t zorShader_DrawBeam(void* shader, D3DXVECTOR3* start, D3DXVECTOR3* end, float width,
                                           float length, std::uint32_t color);
ENGINE_API std::int32_t zorShader_DrawSprite(void* shader, void* position, float size, std::uint32_t color,
                                             float rotation, std::uint8_t flags, float scale);
}
