// Traces: the nearest hit of a segment against the world's geometry and entity boxes.

#include "../engine/world.h"

extern "C" std::int32_t zorWorld_FindIntersection(const D3DXVECTOR3*, D3DXVECTOR3*, D3DXVECTOR3*,
                                                  zorSurfaceInfo*, std::uint32_t, std::uint32_t,
                                                  std::int32_t) {
  return 0;
}
