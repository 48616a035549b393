// Cost of one frame (update and render) per live beam, for growing numbers of beams.
// Items per second that stay flat across the sizes mean a frame costs linear time.

#include <benchmark/benchmark.h>

#include "../WEAPONS/wpLaser/wpLaser.h"
#include "../host/host_api.h"

namespace {

void BM_BeamFrame(benchmark::State& state) {
  host::ResetAll();
  host::SetConsoleSink([](std::string_view) {});
  host::ResetWorld({static_cast<std::size_t>(state.range(0)) + 16});
  host::AddPlane({0, 1, 0}, -1000.0f, 0);
  host::SetTimer(0, 0, 0.001f);  // beams never age, so the population stays fixed
  host::SetCamera({0, 50, -200});

  auto* laser = new ("bench", 1) vexLaserClass;
  laser->velocity = 100.0f;
  laser->prestep = 0;
  CopyText(laser->dot_shader, sizeof laser->dot_shader, "dot");
  CopyText(laser->shader, sizeof laser->shader, "beam");
  laser->AddRef();

  float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    frame[8] = static_cast<float>(i % 7) * 0.1f;
    frame[12] = static_cast<float>(i % 100);
    laser->Fire(frame, 0, 1.0f);
  }
  host::RunFrame();  // warm up

  for (auto _ : state) host::RunFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));

  host::ResetWorld();
  laser->Release();
  DestroyObject(laser);
  host::ResetAll();
}

}  // namespace

BENCHMARK(BM_BeamFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
