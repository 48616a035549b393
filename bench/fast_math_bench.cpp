// The table-driven reciprocal square root and normalisation against the exact ones and, where
// the machine has it, the processor's own estimate. Inputs are made once, outside the timed
// loop; normalised vectors go to a separate output so no case pays for copying its input back.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "../WEAPONS/wpLaser/fast_math.h"

namespace {

constexpr std::size_t kCount = 4096;

const std::vector<float>& Inputs() {
  static const std::vector<float> values = [] {
    std::vector<float> v(kCount);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.01f + static_cast<float>(i) * 0.37f;
    return v;
  }();
  return values;
}

const std::vector<D3DXVECTOR3>& Vectors() {
  static const std::vector<D3DXVECTOR3> vectors = [] {
    std::vector<D3DXVECTOR3> v(kCount);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const float t = static_cast<float>(i);
      v[i] = {std::sin(t) * 40.0f, std::cos(t * 0.7f) * 25.0f, 3.0f + t * 0.01f};
    }
    return v;
  }();
  return vectors;
}

// One call at a time, as the plug-in makes them: the barrier on each input keeps the compiler
// from turning the loop into vector code that neither case has in the plug-in.
template <typename RSqrt>
void RunRSqrt(benchmark::State& state, RSqrt rsqrt) {
  const std::vector<float>& values = Inputs();
  std::vector<float> out(values.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      float x = values[i];
      benchmark::DoNotOptimize(x);
      out[i] = rsqrt(x);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

template <typename Normalize>
void RunNormalize(benchmark::State& state, Normalize normalize) {
  const std::vector<D3DXVECTOR3>& source = Vectors();
  std::vector<D3DXVECTOR3> out(source.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < source.size(); ++i) {
      D3DXVECTOR3 v = source[i];
      normalize(v);
      out[i] = v;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

void BM_FastRSqrt(benchmark::State& state) {
  RunRSqrt(state, [](float x) { return FastRSqrt(x); });
}

void BM_ExactRSqrt(benchmark::State& state) {
  RunRSqrt(state, [](float x) { return 1.0f / std::sqrt(x); });
}

void BM_FastNormalize(benchmark::State& state) {
  RunNormalize(state, [](D3DXVECTOR3& v) { FastNormalize(v); });
}

void BM_ExactNormalize(benchmark::State& state) {
  RunNormalize(state, [](D3DXVECTOR3& v) {
    const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
  });
}

BENCHMARK(BM_FastRSqrt);
BENCHMARK(BM_ExactRSqrt);
BENCHMARK(BM_FastNormalize);
BENCHMARK(BM_ExactNormalize);

#if defined(__SSE__)
// The processor's 12-bit estimate: the floor any table lookup is measured against.
void BM_RsqrtssNormalize(benchmark::State& state) {
  RunNormalize(state, [](D3DXVECTOR3& v) {
    const float inv = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v.x * v.x + v.y * v.y + v.z * v.z)));
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
  });
}
BENCHMARK(BM_RsqrtssNormalize);
#endif

}  // namespace

BENCHMARK_MAIN();
