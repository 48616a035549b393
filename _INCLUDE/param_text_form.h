#pragma once
// The text form of each parameter kind: what its words are, how many, and in which bounds.
// vexParam::GetValueText writes values in it; a module-file reader parses them back with it.

#include <cstdint>

#include "../engine/param_type.h"

enum class ParamWord {
  None,   // the kind has no text form
  Text,   // the whole value is one string
  Int,    // decimal 32-bit integers
  Float,  // finite floats
  Byte,   // a color's components, alpha first, packed into one 32-bit ARGB word
};

struct ParamTextForm {
  ParamWord word;
  int count;         // words in the value (1 for Text)
  std::int64_t low;  // bounds of an Int or Byte word, both included
  std::int64_t high;
};

constexpr ParamTextForm TextFormOf(PARAM_TYPE kind) {
  constexpr std::int64_t kIntLow = INT32_MIN;
  constexpr std::int64_t kIntHigh = INT32_MAX;
  switch (kind) {
    case PARAM_STRING:
      return {ParamWord::Text, 1, 0, 0};
    case PARAM_INT:
      return {ParamWord::Int, 1, kIntLow, kIntHigh};
    case PARAM_FLOAT:
      return {ParamWord::Float, 1, 0, 0};
    case PARAM_COLOR:
      return {ParamWord::Byte, 4, 0, 255};
    case PARAM_FLOAT2:
    case PARAM_FLOAT3:
    case PARAM_FLOAT4:
    case PARAM_FLOAT5:
      return {ParamWord::Float, kind - PARAM_FLOAT2 + 2, 0, 0};
    case PARAM_INT2:
    case PARAM_INT3:
    case PARAM_INT4:
    case PARAM_INT5:
      return {ParamWord::Int, kind - PARAM_INT2 + 2, kIntLow, kIntHigh};
    default:
      return {ParamWord::None, 0, 0, 0};  // kind 13, PARAM_CUSTOM (its own format) and unknown kinds
  }
}

constexpr bool HasTextForm(PARAM_TYPE kind) {
  return TextFormOf(kind).word != ParamWord::None;
}
