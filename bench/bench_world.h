#pragma once
// A laser class and the storm's room, made the same way for every benchmark of the beam.

#include <cstdint>

#include "../WEAPONS/wpLaser/wpLaser.h"
#include "../engine/vecmath.h"

namespace bench {

// Resets the engine with room for entity_cap entities: two planes and four walls around the
// origin, 9 units out, as in examples/storm.json; timer channel 0 answers ticks and dt.
void ResetRoom(std::size_t entity_cap, std::uint32_t ticks, float dt);
// A referenced laser class with beam and dot shaders, drawn from its first frame.
vexLaserClass* MakeLaser();
void DropLaser(vexLaserClass* laser);
// Fires one beam from the room's middle with a direction that varies with i.
zorEntityRef* FireBeam(vexLaserClass& laser, std::int64_t i);

}  // namespace bench
