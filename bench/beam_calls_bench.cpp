// One beam's update and render against the engine calls they make, side by side: the update
// with no hit against its trace alone, the render with three dots against its four draw calls.

#include <benchmark/benchmark.h>

#include "../engine/messages.h"
#include "../engine/shader.h"
#include "../host/host_api.h"
#include "bench_world.h"

namespace {

constexpr D3DXVECTOR3 kStart{0.0f, 4.0f, 0.0f};
constexpr D3DXVECTOR3 kVelocity{100.0f, 10.0f, 60.0f};
constexpr float kDt = 0.001f;  // a stretch of 0.12 units: never reaches a wall

struct OneBeam {
  OneBeam() {
    bench::ResetRoom(16, 0, kDt);
    laser = bench::MakeLaser();
    beam = zorWorld_CreateEntity(BEAM_ENTITY_KIND, sizeof(laser_data), 0);
    beam->proc = BeamProc;
    beam->position = kStart;
    data = static_cast<laser_data*>(zorWorld_GetEntityData(beam));
    data->velocity = kVelocity;
    data->intensity = 1.0f;
    data->deflections_left = 1;
    data->laser_class = laser;
  }
  ~OneBeam() { bench::DropLaser(laser); }
  vexLaserClass* laser;
  zorEntityRef* beam;
  laser_data* data;
};

void BM_BeamUpdate(benchmark::State& state) {
  OneBeam one;
  for (auto _ : state) {
    one.beam->position = kStart;
    BeamProc(one.beam, one.data, MSG_UPDATE, 0, 0);
    benchmark::DoNotOptimize(one.beam->position);
  }
}

void BM_BeamTrace(benchmark::State& state) {
  OneBeam one;
  for (auto _ : state) {
    one.beam->position = kStart;
    D3DXVECTOR3 end{kStart.x + kVelocity.x * kDt, kStart.y + kVelocity.y * kDt, kStart.z + kVelocity.z * kDt};
    D3DXVECTOR3 normal;
    zorSurfaceInfo surface{};
    benchmark::DoNotOptimize(
        zorWorld_FindIntersection(&one.beam->position, &end, &normal, &surface, 0, 0xFFFFFFFFu, 1));
    benchmark::DoNotOptimize(end);
  }
}

void BM_BeamRender(benchmark::State& state) {
  OneBeam one;
  for (auto _ : state) {
    host::ClearDrawList();
    BeamProc(one.beam, one.data, MSG_RENDER, 0, 0);
  }
}

void BM_RenderDrawCalls(benchmark::State& state) {
  OneBeam one;
  D3DXVECTOR3 start{-1, 4, 0};
  D3DXVECTOR3 end{1, 4, 0};
  D3DXVECTOR3 dots[3] = {start, kStart, end};
  for (auto _ : state) {
    host::ClearDrawList();
    zorShader_DrawBeam(one.laser->shader_handle, &start, &end, 5.0f, 64.0f, 0xFFFFFFFFu);
    for (D3DXVECTOR3& dot : dots) {
      zorShader_DrawSprite(one.laser->dot_shader_handle, &dot, 0.0f, 0xFFFFFFFFu, 0.0f, 0, 1.0f);
    }
  }
}

}  // namespace

BENCHMARK(BM_BeamUpdate);
BENCHMARK(BM_BeamTrace);
BENCHMARK(BM_BeamRender);
BENCHMARK(BM_RenderDrawCalls);
BENCHMARK_MAIN();
