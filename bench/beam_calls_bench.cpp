// One beam's update and render against the engine calls they make, side by side: the update
// with no hit against its trace alone, the render with three dots against its four draw calls.
// Each iteration takes the next beam of a table of varied positions and velocities, so the
// branches and the fades see what a room of beams gives them.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>

#include "../engine/messages.h"
#include "../engine/shader.h"
#include "../host/host_api.h"
#include "bench_world.h"

namespace {

constexpr float kDt = 0.001f;  // a stretch of at most 0.1 units: never reaches a wall
constexpr std::size_t kInputs = 1024;

struct BeamInput {
  D3DXVECTOR3 position;
  D3DXVECTOR3 velocity;
};

// Positions in the room at least a unit from its walls, directions of every kind (the camera
// sees beams end-on, side-on and between), speeds from 20 to 100.
std::array<BeamInput, kInputs> MakeInputs() {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> across(-7.0f, 7.0f);
  std::uniform_real_distribution<float> height(1.0f, 7.0f);
  std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
  std::uniform_real_distribution<float> speed(20.0f, 100.0f);
  std::array<BeamInput, kInputs> inputs{};
  for (BeamInput& input : inputs) {
    input.position = {across(random), height(random), across(random)};
    D3DXVECTOR3 d{0.0f, 0.0f, 0.0f};
    float length = 0.0f;
    while (length < 0.1f || length > 1.0f) {
      d = {axis(random), axis(random), axis(random)};
      length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    const float v = speed(random) / length;
    input.velocity = {d.x * v, d.y * v, d.z * v};
  }
  return inputs;
}

const std::array<BeamInput, kInputs> kInputTable = MakeInputs();

struct OneBeam {
  OneBeam() {
    bench::ResetRoom(16, 0, kDt);
    laser = bench::MakeLaser();
    beam = zorWorld_CreateEntity(BEAM_ENTITY_KIND, sizeof(laser_data), 0);
    beam->proc = BeamProc;
    data = static_cast<laser_data*>(zorWorld_GetEntityData(beam));
    Take(0);
    data->intensity = 1.0f;
    data->deflections_left = 1;
    data->laser_class = laser;
  }
  ~OneBeam() { bench::DropLaser(laser); }
  // Puts the beam where input i of the table says.
  const BeamInput& Take(std::size_t i) {
    const BeamInput& input = kInputTable[i % kInputs];
    beam->position = input.position;
    data->velocity = input.velocity;
    return input;
  }
  vexLaserClass* laser;
  zorEntityRef* beam;
  laser_data* data;
};

void BM_BeamUpdate(benchmark::State& state) {
  OneBeam one;
  std::size_t i = 0;
  for (auto _ : state) {
    one.Take(i++);
    BeamProc(one.beam, one.data, MSG_UPDATE, 0, 0);
    benchmark::DoNotOptimize(one.beam->position);
  }
}

void BM_BeamTrace(benchmark::State& state) {
  OneBeam one;
  std::size_t i = 0;
  for (auto _ : state) {
    const BeamInput& input = one.Take(i++);
    const D3DXVECTOR3& p = input.position;
    const D3DXVECTOR3& v = input.velocity;
    D3DXVECTOR3 end{p.x + v.x * kDt, p.y + v.y * kDt, p.z + v.z * kDt};
    D3DXVECTOR3 normal;
    zorSurfaceInfo surface{};
    benchmark::DoNotOptimize(
        zorWorld_FindIntersection(&one.beam->position, &end, &normal, &surface, 0, 0xFFFFFFFFu, 1));
    benchmark::DoNotOptimize(end);
  }
}

void BM_BeamRender(benchmark::State& state) {
  OneBeam one;
  std::size_t i = 0;
  for (auto _ : state) {
    one.Take(i++);
    host::ClearDrawList();
    BeamProc(one.beam, one.data, MSG_RENDER, 0, 0);
  }
}

void BM_RenderDrawCalls(benchmark::State& state) {
  // The same calls with the same kind of arguments, the beam's table entry taken as render takes it.
  OneBeam one;
  std::size_t i = 0;
  for (auto _ : state) {
    const BeamInput& input = one.Take(i++);
    D3DXVECTOR3 p = input.position;
    D3DXVECTOR3 start{p.x - 1.0f, p.y, p.z};
    D3DXVECTOR3 end{p.x + 1.0f, p.y, p.z};
    D3DXVECTOR3 dots[3] = {start, p, end};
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
