/*
 * Serves glyph bitmaps from a per-thread hash map and has stb_truetype rasterise those not found
 * there. Since the map belongs to the thread, lookups need no lock. A font is known by the address
 * of its data, so that buffer must not be reused for another font while a thread still holds
 * glyphs from it.
 */
#include "picture/glyphs.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace sandbox {
namespace {

// Enough for every label of a few pictures; past it the cache starts again rather than grow.
constexpr std::size_t kMostGlyphs = 4096;

struct Key {
  const unsigned char* font;
  int code;
  std::uint32_t scale, shift;  // the floats' bits: equal bits, equal bitmaps
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& key) const {
    // Multiplying between the fields makes their order count; the last shift folds high bits into
    // the low ones.
    std::uint64_t h = std::hash<const unsigned char*>{}(key.font) ^ static_cast<std::uint32_t>(key.code);
    h = h * 0x9E3779B97F4A7C15u ^ key.scale;
    h = h * 0x9E3779B97F4A7C15u ^ key.shift;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

Glyph Rasterise(const stbtt_fontinfo& font, int code, float scale, float shift) {
  Glyph glyph;
  int x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBoxSubpixel(&font, code, scale, scale, shift, 0, &glyph.x0, &glyph.y0, &x1, &y1);
  glyph.width = x1 - glyph.x0;
  glyph.height = y1 - glyph.y0;
  // A glyph without ink, such as a space, has an empty box: its coverage stays empty, but it is
  // cached like the others.
  if (glyph.width > 0 && glyph.height > 0) {
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    stbtt_MakeCodepointBitmapSubpixel(&font, glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                                      scale, scale, shift, 0, code);
  }
  return glyph;
}

}  // namespace

const Glyph& RasterGlyph(const stbtt_fontinfo& font, int code, float scale, float shift) {
  thread_local std::unordered_map<Key, Glyph, KeyHash> cache;
  // Comparing bits rather than floats lets even a NaN match its own entry.
  const Key key{font.data, code, std::bit_cast<std::uint32_t>(scale), std::bit_cast<std::uint32_t>(shift)};
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  // Clearing destroys the glyphs behind references returned earlier, so callers must not hold one
  // across calls. A hit returns before this point.
  if (cache.size() >= kMostGlyphs) cache.clear();
  return cache.emplace(key, Rasterise(font, code, scale, shift)).first->second;
}

}  // namespace sandbox
