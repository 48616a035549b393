#pragma once
// Kernel services: console, per-channel frame timers and the random source.
// A console variable stays valid for the life of the engine library.

#include <cstddef>
#include <cstdint>

#include "export.h"
#include "param_type.h"

using vexVarCallback = int (*)(char* name, char* value);

// Console variable. Its current integer value is the word at byte offset 4 on every build.
struct vexVariable {
  PARAM_TYPE type;
  std::int32_t int_value;
  float float_value;
  char text[256];
  char name[64];
  vexVarCallback on_change;
};
static_assert(offsetof(vexVariable, int_value) == 4, "integer value must sit at byte offset 4");

extern "C" {
ENGINE_API std::int32_t vexConsole_Print(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
ENGINE_API vexVariable* vexConsole_GetVar(const char* name, PARAM_TYPE kind, const char* default_text,
                                          vexVarCallback on_change);
ENGINE_API std::uint32_t vexTimer_GetDeltaTicks(std::int32_t channel);
ENGINE_API float vexTimer_GetDeltaTime(std::int32_t channel);
ENGINE_API std::uint32_t vexRandom_Rand();
}
