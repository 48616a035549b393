// The table-driven reciprocal square root and normalisation against the exact ones.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "../WEAPONS/wpLaser/fast_math.h"

namespace {

std::vector<float> Inputs() {
  std::vector<float> values(4096);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.01f + static_cast<float>(i) * 0.37f;
  return values;
}

std::vector<D3DXVECTOR3> Vectors() {
  std::vector<D3DXVECTOR3> vectors(4096);
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    const float t = static_cast<float>(i);
    vectors[i] = {std::sin(t) * 40.0f, std::cos(t * 0.7f) * 25.0f, 3.0f + t * 0.01f};
  }
  return vectors;
}

void BM_FastRSqrt(benchmark::State& state) {
  const auto values = Inputs();
  for (auto _ : state) {
    float sum = 0.0f;
    for (float x : values) sum += FastRSqrt(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_ExactRSqrt(benchmark::State& state) {
  const auto values = Inputs();
  for (auto _ : state) {
    float sum = 0.0f;
    for (float x : values) sum += 1.0f / std::sqrt(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_FastNormalize(benchmark::State& state) {
  const auto source = Vectors();
  auto vectors = source;
  for (auto _ : state) {
    vectors = source;
    for (auto& v : vectors) FastNormalize(v);
    benchmark::DoNotOptimize(vectors.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

void BM_ExactNormalize(benchmark::State& state) {
  const auto source = Vectors();
  auto vectors = source;
  for (auto _ : state) {
    vectors = source;
    for (auto& v : vectors) {
      const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      v.x *= inv;
      v.y *= inv;
      v.z *= inv;
    }
    benchmark::DoNotOptimize(vectors.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

}  // namespace

BENCHMARK(BM_FastRSqrt);
BENCHMARK(BM_ExactRSqrt);
BENCHMARK(BM_FastNormalize);
BENCHMARK(BM_ExactNormalize);
BENCHMARK_MAIN();
