#include "picture/text.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <stb_truetype.h>

#include "picture/font_data.h"

namespace sandbox {
namespace {

const stbtt_fontinfo& Font() {
  static const stbtt_fontinfo font = [] {
    stbtt_fontinfo info{};
    stbtt_InitFont(&info, kFontData, stbtt_GetFontOffsetForIndex(kFontData, 0));
    return info;
  }();
  return font;
}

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

float DrawText(Canvas& canvas, float x, float y, const std::string& text, float size, const Rgba& color) {
  const stbtt_fontinfo& font = Font();
  const float scale = stbtt_ScaleForPixelHeight(&font, size);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const float baseline = y + std::round(ascent * scale);
  std::vector<unsigned char> glyph;
  for (const char c : text) {
    const int code = Printable(c);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font, code, &advance, &bearing);
    const float shift = x - std::floor(x);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&font, code, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    const int w = x1 - x0;
    const int h = y1 - y0;
    if (w > 0 && h > 0) {
      glyph.assign(static_cast<std::size_t>(w) * h, 0);
      stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), w, h, w, scale, scale, shift, 0, code);
      const int left = static_cast<int>(std::floor(x)) + x0;
      const int top = static_cast<int>(baseline) + y0;
      for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
          const unsigned char cover = glyph[static_cast<std::size_t>(row) * w + col];
          if (cover != 0) canvas.Blend(left + col, top + row, color, cover / 255.0f);
        }
      }
    }
    x += advance * scale;
  }
  return x;
}

}  // namespace sandbox
