#pragma once
// The font's glyphs as coverage bitmaps, rasterised once per code, scale and sub-pixel shift and
// kept for the thread that drew them: a picture writes the same few labels again and again.

#include <vector>

#include <stb_truetype.h>

namespace sandbox {

struct Glyph {
  int x0 = 0, y0 = 0;  // the bitmap's top left corner from the pen on the baseline
  int width = 0, height = 0;
  std::vector<unsigned char> coverage;  // row by row, 0..255
};

// The glyph as stb rasterises it for these arguments; valid until the next call on this thread.
const Glyph& RasterGlyph(const stbtt_fontinfo& font, int code, float scale, float shift);

}  // namespace sandbox
