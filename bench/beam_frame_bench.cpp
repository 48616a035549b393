// Cost of one frame (update and render) per live beam, for growing numbers of beams, on a fresh
// world and after churn: half the beams expire at random and as many are fired again, three
// rounds, so the live beams lie where the freed ones were. Equal time per beam at every size,
// churned or not, means a frame costs linear time. bytes_per_beam is every byte of heap the
// beams hold, their frame's draw records included where the engine keeps them: as in the
// sandbox's runs without a picture or a page, the frames keep no draw list, except those of
// BM_BeamFrameDrawList. The storm's mix: beams that reflect, split and explode at the rates of
// examples/storm at its entity cap, against their traces alone.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "../engine/world.h"
#include "../host/host_api.h"
#include "bench_world.h"

namespace {

constexpr float kDt = 1e-5f;  // 0.001 units a frame
// Frames between two returns of every beam to where it was fired: 1 unit of flight at most, so no
// beam reaches a wall (8 units out) however many frames the timing takes.
constexpr std::int64_t kFramesPerReturn = 1000;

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

// The heap a world of count beams took over one frame, per beam, as first measured in this
// program: the engine keeps its buffers (the draw list, the frame's pass) for the next world, so
// a later world of the same size and draw list would not count them again.
double FirstBytesPerBeam(std::int64_t count, bool keep_draw_list, std::size_t heap_before,
                         std::size_t heap_after) {
  static std::map<std::pair<std::int64_t, bool>, double> first;
  const double bytes = static_cast<double>(heap_after - heap_before) / static_cast<double>(count);
  return first.emplace(std::make_pair(count, keep_draw_list), bytes).first->second;
}

void RunFrames(benchmark::State& state, bool churn, bool keep_draw_list) {
  const std::int64_t count = state.range(0);
  bench::ResetRoom(static_cast<std::size_t>(count) + 16, 0, kDt);  // beams never age
  host::SetDrawList(keep_draw_list);
  vexLaserClass* laser = bench::MakeLaser();
  const std::size_t heap_before = HeapInUse();
  for (std::int64_t i = 0; i < count; ++i) bench::FireBeam(*laser, i);
  host::RunFrame();
  const std::size_t heap_after = HeapInUse();
  const double draw_bytes =
      static_cast<double>(host::FrameDrawList().HeapBytes()) / static_cast<double>(count);
  if (churn) Churn(*laser, count);
  if (static_cast<std::int64_t>(host::EntityCount()) != count) state.SkipWithError("beams were lost");
  const std::vector<zorEntityRef*> beams = host::Entities();
  std::vector<D3DXVECTOR3> starts;
  for (const zorEntityRef* beam : beams) starts.push_back(beam->position);

  std::size_t fewest_live = host::EntityCount();
  std::int64_t frames = 0;
  for (auto _ : state) {
    host::RunFrame();
    fewest_live = std::min(fewest_live, host::EntityCount());
    if (++frames % kFramesPerReturn == 0) {
      state.PauseTiming();
      for (std::size_t i = 0; i < beams.size(); ++i) beams[i]->position = starts[i];
      state.ResumeTiming();
    }
  }
  // Every frame timed held every beam: a benchmark whose beams die would time an emptier world.
  state.counters["live_beams"] = static_cast<double>(fewest_live);
  if (static_cast<std::int64_t>(fewest_live) != count) state.SkipWithError("beams died while timed");
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["bytes_per_beam"] = FirstBytesPerBeam(count, keep_draw_list, heap_before, heap_after);
  state.counters["draw_bytes_per_beam"] = draw_bytes;
  bench::DropLaser(laser);
}

// examples/storm: its frame of 33 ticks in 0.033 s, and its module's speed, deflections,
// deviation and split beams.
constexpr std::uint32_t kStormTicks = 33;
constexpr float kStormDt = 0.033f;
// Frames before the mix is timed: the beams split off in one frame start at a wall, facing it, so
// the rates settle to the storm's over a few frames; then the frames timed before the world is
// built again, while its beams still have deflections left.
constexpr int kMixWarmUpFrames = 6;
constexpr int kMixFramesPerWorld = 8;
// At its cap the mix keeps its world nearly full, splits taking the slots explosions free: a frame
// that starts with fewer beams than this share of the cap times a world the storm never has.
constexpr double kMixLeastFull = 0.95;
// At its cap the storm's beams are of late generations: most have no deflection left, the others
// a few. These shares give about its rates per beam and frame (reflected 0.10, exploded 0.175,
// split off 0.17 in the storm with a cap of 200,000, frames 25 to 65).
constexpr double kMixNoDeflection = 0.85;
constexpr std::int32_t kMixMostDeflections = 4;

vexLaserClass* MakeStormLaser() {
  vexLaserClass* laser = bench::MakeLaser();
  laser->velocity = 40.0f;
  laser->deflects = 10;
  laser->deflect_rnd = 25.0f;
  laser->splitting = 8;
  return laser;
}

// The room filled to its cap with beams of every place, direction and age: a split finds a free
// slot only where a beam has exploded, as in the storm at its cap.
void BuildMix(vexLaserClass*& laser, std::int64_t count, std::mt19937& random) {
  if (laser != nullptr) bench::DropLaser(laser);
  bench::ResetRoom(static_cast<std::size_t>(count), kStormTicks, kStormDt);
  host::SetDrawList(false);
  host::SeedRandom(7);
  laser = MakeStormLaser();
  std::uniform_real_distribution<float> across(-7.9f, 7.9f);
  std::uniform_real_distribution<float> height(0.1f, 7.9f);
  std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<std::int32_t> deflections(1, kMixMostDeflections);
  std::uniform_int_distribution<std::int32_t> age(0, 2000);
  for (std::int64_t i = 0; i < count; ++i) {
    zorEntityRef* beam = bench::FireBeam(*laser, i);
    beam->position = {across(random), height(random), across(random)};
    D3DXVECTOR3 d{0.0f, 0.0f, 0.0f};
    float length = 0.0f;
    while (length < 0.1f || length > 1.0f) {
      d = {axis(random), axis(random), axis(random)};
      length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    auto* data = static_cast<laser_data*>(zorWorld_GetEntityData(beam));
    data->velocity = {d.x * 40.0f / length, d.y * 40.0f / length, d.z * 40.0f / length};
    data->deflections_left = unit(random) < kMixNoDeflection ? 0 : deflections(random);
    data->elapsed = age(random);
  }
  for (int frame = 0; frame < kMixWarmUpFrames; ++frame) {
    host::RunFrame();
    host::ClearExplosions();
  }
}

// What one frame of the mix did, per live beam at its start: reflections (a beam that lives on
// with one deflection less), explosions and beams made by splitting.
struct MixRates {
  double reflected = 0;
  double exploded = 0;
  double split = 0;
};

void Add(MixRates& sum, const MixRates& rates) {
  sum.reflected += rates.reflected;
  sum.exploded += rates.exploded;
  sum.split += rates.split;
}

MixRates MeasureFrame() {
  const std::uint32_t first_new = host::NextEntityId();
  const std::vector<zorEntityRef*> before = host::Entities();
  std::vector<std::int32_t> left(first_new, 0);
  for (zorEntityRef* beam : before)
    left[host::EntityId(beam)] = static_cast<laser_data*>(zorWorld_GetEntityData(beam))->deflections_left;
  host::RunFrame();
  MixRates rates;
  rates.exploded = static_cast<double>(host::Explosions().size());
  host::ClearExplosions();
  for (zorEntityRef* beam : host::Entities()) {
    const std::uint32_t id = host::EntityId(beam);
    if (id >= first_new) {
      ++rates.split;
    } else if (static_cast<laser_data*>(zorWorld_GetEntityData(beam))->deflections_left == left[id] - 1) {
      ++rates.reflected;
    }
  }
  const auto live = static_cast<double>(before.size());
  return {rates.reflected / live, rates.exploded / live, rates.split / live};
}

// Rates from the first frame after each warm-up and the frame after the last one timed, untimed.
void BM_BeamFrameMix(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  std::mt19937 random(5);
  vexLaserClass* laser = nullptr;
  MixRates rates;
  int measured = 0;
  int frames = kMixFramesPerWorld;
  double live = 0;
  std::size_t fewest_live = static_cast<std::size_t>(count);
  for (auto _ : state) {
    if (frames == kMixFramesPerWorld) {
      state.PauseTiming();
      BuildMix(laser, count, random);
      Add(rates, MeasureFrame());
      ++measured;
      frames = 0;
      state.ResumeTiming();
    }
    live += static_cast<double>(host::EntityCount());
    fewest_live = std::min(fewest_live, host::EntityCount());
    host::RunFrame();
    state.PauseTiming();
    host::ClearExplosions();  // as the sandbox does after each frame
    state.ResumeTiming();
    ++frames;
  }
  Add(rates, MeasureFrame());
  ++measured;
  // Per beam of the frames timed: the time divided by the beams live at their start.
  state.counters["beams"] = live / static_cast<double>(state.iterations());
  state.counters["live_beams"] = static_cast<double>(fewest_live);
  if (static_cast<double>(fewest_live) < kMixLeastFull * static_cast<double>(count))
    state.SkipWithError("the mix's world emptied while timed");
  state.counters["reflected"] = rates.reflected / measured;
  state.counters["exploded"] = rates.exploded / measured;
  state.counters["split"] = rates.split / measured;
  bench::DropLaser(laser);
}

// The trace each beam of the mix makes in its update, and nothing else: the beams in the order
// of the engine's pass, loaded as far ahead as it loads them. Its counters are the mix's (a CSV
// report wants the same counters from each benchmark of a run, so scripts/bench.sh runs the
// mix apart from the other frames).
void BM_BeamTraceMix(benchmark::State& state) {
  constexpr std::size_t kAhead = 8;
  const std::int64_t count = state.range(0);
  std::mt19937 random(5);
  vexLaserClass* laser = nullptr;
  BuildMix(laser, count, random);
  const MixRates rates = MeasureFrame();
  const std::vector<zorEntityRef*> beams = host::Entities();
  std::vector<const laser_data*> blocks;
  for (zorEntityRef* beam : beams)
    blocks.push_back(static_cast<const laser_data*>(zorWorld_GetEntityData(beam)));
  for (auto _ : state) {
    for (std::size_t i = 0; i < beams.size(); ++i) {
      if (i + kAhead < beams.size()) {
        __builtin_prefetch(beams[i + kAhead]);
        __builtin_prefetch(blocks[i + kAhead]);
      }
      zorEntityRef* beam = beams[i];
      const laser_data* data = blocks[i];
      const D3DXVECTOR3& p = beam->position;
      D3DXVECTOR3 end{p.x + data->velocity.x * kStormDt, p.y + data->velocity.y * kStormDt,
                      p.z + data->velocity.z * kStormDt};
      D3DXVECTOR3 normal;
      zorSurfaceInfo surface{};
      benchmark::DoNotOptimize(
          zorWorld_FindIntersection(&beam->position, &end, &normal, &surface, 0, 0xFFFFFFFFu, 1));
    }
  }
  state.counters["beams"] = static_cast<double>(beams.size());
  state.counters["live_beams"] = static_cast<double>(beams.size());  // the same beams every pass
  state.counters["reflected"] = rates.reflected;
  state.counters["exploded"] = rates.exploded;
  state.counters["split"] = rates.split;
  bench::DropLaser(laser);
}

void BM_BeamFrame(benchmark::State& state) {
  RunFrames(state, false, false);
}

void BM_BeamFrameAfterChurn(benchmark::State& state) {
  RunFrames(state, true, false);
}

void BM_BeamFrameDrawList(benchmark::State& state) {
  RunFrames(state, false, true);
}

}  // namespace

BENCHMARK(BM_BeamFrame)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamFrameAfterChurn)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamFrameDrawList)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamFrameMix)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BeamTraceMix)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
