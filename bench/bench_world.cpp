/*
 * Builds the closed room the beam benchmarks run in, hands out a laser class to fire from, and
 * clears both away. ResetRoom comes before MakeLaser and FireBeam, and DropLaser ends the world
 * before it lets go of the class.
 */
#include "bench_world.h"

#include "../host/host_api.h"

namespace bench {

void ResetRoom(std::size_t entity_cap, std::uint32_t ticks, float dt) {
  host::ResetAll();
  host::SetConsoleSink([](std::string_view) {});
  host::ResetWorld({entity_cap});
  host::AddPlane({0, 1, 0}, 0.0f, 0);
  host::AddPlane({0, -1, 0}, -8.0f, 0);
  host::AddBox({-9, 0, -9}, {-8, 8, 9}, 0);
  host::AddBox({8, 0, -9}, {9, 8, 9}, 0);
  host::AddBox({-9, 0, 8}, {9, 8, 9}, 0);
  host::AddBox({-9, 0, -9}, {9, 8, -8}, 0);
  host::SetTimer(0, ticks, dt);
  host::SetCamera({0, 30, -12});
}

vexLaserClass* MakeLaser() {
  auto* laser = new ("bench", 1) vexLaserClass;
  laser->velocity = 100.0f;
  laser->prestep = 0;
  CopyText(laser->dot_shader, sizeof laser->dot_shader, "dot");
  CopyText(laser->shader, sizeof laser->shader, "beam");
  laser->AddRef();
  return laser;
}

void DropLaser(vexLaserClass* laser) {
  host::ResetWorld();
  laser->Release();
  DestroyObject(laser);
  host::ResetAll();
}

zorEntityRef* FireBeam(vexLaserClass& laser, std::int64_t i) {
  float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 4, 0, 1};
  // i = 10 gives 0.3, 0 and -3; the three remainders come round together only after 315 beams.
  frame[8] = static_cast<float>(i % 7) * 0.1f;
  frame[9] = static_cast<float>(i % 5) * 0.05f;
  frame[12] = static_cast<float>(i % 9) - 4.0f;
  return laser.Fire(frame, 0, 1.0f);
}

}  // namespace bench
