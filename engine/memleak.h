#pragma once
// Leak tracker: remembers every live tracked block with the source name and line that made it.

#include <cstdint>

#include "export.h"

extern "C" {
// Records a block; the stand-in engine answers 0 when it refuses one (injected faults).
ENGINE_API std::int32_t vexMemLeak_Alloc(void* block, const char* file, std::int32_t line);
ENGINE_API std::int32_t vexMemLeak_Free(void* block);
ENGINE_API std::int32_t vexMemLeak_AllocFailed(std::uint32_t bytes, const char* file, std::int32_t line);
}
