#pragma once
// Tracked blocks: zero-filled global memory registered with the leak tracker under the
// allocating source name and line. Always release them with TrackedFree.

#include <cstddef>
#include <cstdint>

void* TrackedAlloc(std::size_t bytes, const char* file, std::int32_t line);
void TrackedFree(void* block);
