/*
 * Measures and draws single-line text from the embedded font. Both walk the string one byte at a
 * time and add up the same scaled advances, so a measured width matches what drawing uses. Drawing
 * also fetches a coverage bitmap for each character and blends it onto the canvas pixel by pixel.
 */
#include "picture/text.h"

#include <cmath>
#include <cstdio>

#include <stb_truetype.h>

#include "picture/font_data.h"
#include "picture/glyphs.h"

namespace sandbox {
namespace {

// Parsed on first use and kept for the life of the program.
const stbtt_fontinfo& Font() {
  static const stbtt_fontinfo font = [] {
    stbtt_fontinfo info{};
    stbtt_InitFont(&info, kFontData, stbtt_GetFontOffsetForIndex(kFontData, 0));
    return info;
  }();
  return font;
}

// Where char is signed, bytes from 128 up arrive negative and fail the first test; otherwise they
// fail the second.
int Printable(char c) {
  return c >= 32 && c < 127 ? c : '?';
}

}  // namespace

std::string Figure(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

float TextWidth(const std::string& text, float size) {
  const stbtt_fontinfo& font = Font();
  const float scale = stbtt_ScaleForPixelHeight(&font, size);
  float width = 0;
  for (const char c : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, Printable(c), &advance, &bearing);
    width += advance * scale;
  }
  return width;
}

// Beyond this many pixels from the origin a glyph lies off every canvas.
constexpr float kFarOff = 1e8f;

float DrawText(Canvas& canvas, float x, float y, const std::string& text, float size, const Rgba& color) {
  const stbtt_fontinfo& font = Font();
  const float scale = stbtt_ScaleForPixelHeight(&font, size);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // Rounded so that the whole line sits on one pixel row.
  const float baseline = y + std::round(ascent * scale);
  for (const char c : text) {
    const int code = Printable(c);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, code, &advance, &bearing);
    // The fraction goes into the glyph's raster and the whole part into left: x = 10.25 gives
    // shift 0.25 at column 10.
    const float shift = x - std::floor(x);
    const Glyph& glyph = RasterGlyph(font, code, scale, shift);
    // Text placed far off the canvas (a label at an absurd place, or NaN) draws nothing: its
    // pixel position would not fit an int.
    const bool placeable = std::fabs(x) < kFarOff && std::fabs(baseline) < kFarOff;
    if (placeable && glyph.width > 0 && glyph.height > 0) {
      const int left = static_cast<int>(std::floor(x)) + glyph.x0;
      const int top = static_cast<int>(baseline) + glyph.y0;
      if (canvas.Reaches(left, top, left + glyph.width, top + glyph.height)) {
        for (int row = 0; row < glyph.height; ++row) {
          for (int col = 0; col < glyph.width; ++col) {
            const unsigned char cover = glyph.coverage[static_cast<std::size_t>(row) * glyph.width + col];
            if (cover != 0) canvas.Blend(left + col, top + row, color, cover / 255.0f);
          }
        }
      }
    }
    // The pen moves on even when nothing was drawn, so the returned end stays right.
    x += advance * scale;
  }
  return x;
}

}  // namespace sandbox
