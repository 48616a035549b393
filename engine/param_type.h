#pragma once
// Value kinds of module parameters and console variables.

#include <cstdint>

enum PARAM_TYPE : std::int32_t {
  PARAM_STRING = 1,
  PARAM_INT = 2,
  PARAM_FLOAT = 3,
  PARAM_COLOR = 4,
  PARAM_FLOAT2 = 5,
  PARAM_FLOAT3 = 6,
  PARAM_FLOAT4 = 7,
  PARAM_FLOAT5 = 8,
  PARAM_INT2 = 9,
  PARAM_INT3 = 10,
  PARAM_INT4 = 11,
  PARAM_INT5 = 12,
  PARAM_UNDEFINED13 = 13,  // reserved by the engine; has no text form
  PARAM_CUSTOM = 14,
};
