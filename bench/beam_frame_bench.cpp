// Cost of one frame (update and render) per live beam, for growing numbers of beams, on a fresh
// world and after churn: half the beams expire at random and as many are fired again, three
// rounds, so the live beams lie where the freed ones were. Equal time per beam at every size,
// churned or not, means a frame costs linear time. bytes_per_beam is the heap the beams hold.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../host/host_api.h"
#include "bench_world.h"

namespace {

constexpr float kDt = 1e-5f;  // 0.001 units a frame: no beam reaches a wall while it is timed

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks and the large ones mapped on their own
}

// Half the beams, picked at random, reach the end of their lifetime in one frame, as beams do
// in a game, and as many are fired again.
void Churn(vexLaserClass& laser, std::int64_t count) {
  std::mt19937 random(12);
  for (int round = 0; round < 3; ++round) {
    std::vector<zorEntityRef*> beams = host::Entities();
    std::shuffle(beams.begin(), beams.end(), random);
    beams.resize(beams.size() / 2);
    for (zorEntityRef* beam : beams) static_cast<laser_data*>(zorWorld_GetEntityData(beam))->elapsed = 4999;
    host::SetTimer(0, 1, kDt);
    host::RunFrame();
    host::SetTimer(0, 0, kDt);
    host::ClearExplosions();
    for (std::int64_t i = 0; i < count / 2; ++i) bench::FireBeam(laser, i);
    host::RunFrame();
  }
}

void RunFrames(benchmark::State& state, bool churn) {
  const std::int64_t count = state.range(0);
  bench::ResetRoom(static_cast<std::size_t>(count) + 16, 0, kDt);  // beams never age
  vexLaserClass* laser = bench::MakeLaser();
  const std::size_t heap_before = HeapInUse();
  for (std::int64_t i = 0; i < count; ++i) bench::FireBeam(*laser, i);
  host::RunFrame();
  const std::size_t heap_after = HeapInUse();
  if (churn) Churn(*laser, count);
  if (static_cast<std::int64_t>(host::EntityCount()) != count) state.SkipWithError("beams were lost");

  for (auto _ : state) host::RunFrame();
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["bytes_per_beam"] =
      static_cast<double>(heap_after - heap_before) / static_cast<double>(count);
  bench::DropLaser(laser);
}

void BM_BeamFrame(benchmark::State& state) {
  RunFrames(state, false);
}

void BM_BeamFrameAfterChurn(benchmark::State& state) {
  RunFrames(state, true);
}

}  // namespace

BENCHMARK(BM_BeamFrame)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamFrameAfterChurn)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
