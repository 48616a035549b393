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

constexpr std::size_t kCount = 512;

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

// Holds a float in a vector register with no memory barrier: the plug-in's reciprocal square
// roots take a sum just computed there and hand the result to float products, and a barrier
// that clobbers memory would reload the loop's bounds around each call.
inline void InFloatRegister(float& value) {
#if defined(__SSE__)
  asm volatile("" : "+x"(value));
#else
  benchmark::DoNotOptimize(value);
#endif
}

// One call at a time, as the plug-in makes them: the barriers on each value also keep the
// compiler from turning the loop into vector code that neither case has in the plug-in.
template <typename RSqrt>
void RunRSqrt(benchmark::State& state, RSqrt rsqrt) {
  const std::vector<float>& values = Inputs();
  std::vector<float> out(values.size());
  const float* const in = values.data();
  float* const result = out.data();
  const std::size_t count = values.size();
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      float x = in[i];
      InFloatRegister(x);
      float r = rsqrt(x);
      InFloatRegister(r);
      result[i] = r;
    }
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(count));
}

// As the drawing calls it: a direction read from the beam's data and a line of sight just
// computed from it, each normalised into a separate vector that later float products read.
template <typename Normalized>
void RunNormalize(benchmark::State& state, Normalized normalized) {
  const std::vector<D3DXVECTOR3>& source = Vectors();
  std::vector<D3DXVECTOR3> directions(source.size());
  std::vector<D3DXVECTOR3> sights(source.size());
  const D3DXVECTOR3* const in = source.data();
  D3DXVECTOR3* const d = directions.data();
  D3DXVECTOR3* const w = sights.data();
  const std::size_t count = source.size();
  D3DXVECTOR3 camera{3.0f, -7.0f, 11.0f};
  benchmark::DoNotOptimize(camera);
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      d[i] = normalized(in[i]);
      const D3DXVECTOR3 sight{in[i].x - camera.x, in[i].y - camera.y, in[i].z - camera.z};
      w[i] = normalized(sight);
    }
    benchmark::DoNotOptimize(d);
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(2 * count));
}

void BM_FastRSqrt(benchmark::State& state) {
  RunRSqrt(state, [](float x) { return FastRSqrt(x); });
}

void BM_ExactRSqrt(benchmark::State& state) {
  RunRSqrt(state, [](float x) { return 1.0f / std::sqrt(x); });
}

void BM_FastNormalize(benchmark::State& state) {
  RunNormalize(state, [](const D3DXVECTOR3& v) {
    D3DXVECTOR3 n = v;
    FastNormalize(n);
    return n;
  });
}

void BM_ExactNormalize(benchmark::State& state) {
  RunNormalize(state, [](const D3DXVECTOR3& v) {
    const float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return D3DXVECTOR3{v.x * inv, v.y * inv, v.z * inv};
  });
}

BENCHMARK(BM_FastRSqrt);
BENCHMARK(BM_ExactRSqrt);
BENCHMARK(BM_FastNormalize);
BENCHMARK(BM_ExactNormalize);

#if defined(__SSE__)
// The processor's 12-bit estimate: the floor any table lookup is measured against.
void BM_RsqrtssNormalize(benchmark::State& state) {
  RunNormalize(state, [](const D3DXVECTOR3& v) {
    const float inv = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(v.x * v.x + v.y * v.y + v.z * v.z)));
    return D3DXVECTOR3{v.x * inv, v.y * inv, v.z * inv};
  });
}
BENCHMARK(BM_RsqrtssNormalize);
#endif

}  // namespace

BENCHMARK_MAIN();
