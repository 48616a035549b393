/*
 * Paints antialiased shapes onto an RGB canvas of floats and saves it as a PNG through libpng.
 * Each shape works out a bounding range of pixels, finds how much of each pixel it covers and
 * hands that to Blend, which applies the origin, the clip and the colour's alpha. Later shapes
 * therefore mix over earlier ones, and drawing order matters. Values become bytes only when the
 * picture is written.
 */
#include "raster.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sandbox {
namespace {

// A pixel column or row from a coordinate, clamped to low..high while still a float: converting
// a float beyond int's range, or NaN, to int is undefined, and scene coordinates may be 1e38.
int PixelIndex(float v, int low, int high) {
  // Negated so that NaN, which fails every comparison, also lands on low.
  if (!(v > static_cast<float>(low))) return low;
  if (v >= static_cast<float>(high)) return high;
  return static_cast<int>(v);
}

}  // namespace

// Alpha is the top byte: 0x80FF0000 gives red 1 and alpha 128/255, about 0.5.
Rgba FromArgb(std::uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

// Three floats a pixel, row by row from the top; the canvas stores no alpha, so the background's
// is ignored.
Canvas::Canvas(int width, int height, Rgba background)
    : width_(width),
      height_(height),
      clip_right_(width),
      pixels_(static_cast<std::size_t>(width) * height * 3) {
  for (std::size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = background.r;
    pixels_[i + 1] = background.g;
    pixels_[i + 2] = background.b;
  }
}

void Canvas::SetClip(int left, int right) {
  clip_left_ = std::clamp(left, 0, width_);
  // Bounded below by the left edge just set, so a right edge left of it gives an empty clip and
  // std::clamp never gets crossed limits.
  clip_right_ = std::clamp(right, clip_left_, width_);
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
  // The origin is added first, so the clip is compared in the canvas's own columns.
  x += origin_x_;
  if (x < clip_left_ || y < 0 || x >= clip_right_ || y >= height_) return;
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  // Written this way round to drop NaN as well, which would otherwise stay in the pixel through
  // every later blend.
  if (!(a > 0.0f)) return;
  float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  // Moves the stored value towards the colour by a: 0.2 blended with 1.0 at a = 0.5 gives 0.6.
  p[0] += (c.r - p[0]) * a;
  p[1] += (c.g - p[1]) * a;
  p[2] += (c.b - p[2]) * a;
}

void Canvas::Segment(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
  // A line thinner than one pixel is drawn one pixel wide, so that it doesn't break up or vanish.
  const float half = std::max(width, 1.0f) * 0.5f;
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  // The low and high limits differ by one on purpose: a shape wholly off the right gets left =
  // width_ and right = width_ - 1, one off the left gets right = -1, and the loop runs zero times
  // either way.
  const int left = PixelIndex(std::floor(std::min(x0, x1) - half - 1), 0, width_);
  const int right = PixelIndex(std::ceil(std::max(x0, x1) + half + 1), -1, width_ - 1);
  const int top = PixelIndex(std::floor(std::min(y0, y1) - half - 1), 0, height_);
  const int bottom = PixelIndex(std::ceil(std::max(y0, y1) + half + 1), -1, height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const float px = static_cast<float>(x) + 0.5f - x0;
      const float py = static_cast<float>(y) + 0.5f - y0;
      // The place along the line nearest the pixel's centre, 0 at the start and 1 at the end.
      // Clamping it rounds the ends off, and a line of no length becomes a dot instead of dividing
      // by zero.
      const float t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float ex = px - t * dx;
      const float ey = py - t * dy;
      const float distance = std::sqrt(ex * ex + ey * ey);
      // Fades over one pixel across the edge: with half = 0.5, a distance of 0.25 gives 0.75 and a
      // distance of 1 gives 0.
      const float coverage = std::clamp(half + 0.5f - distance, 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

void Canvas::Disc(float cx, float cy, float radius, const Rgba& c, bool soft) {
  const float r = std::max(radius, 0.75f);
  const int left = PixelIndex(std::floor(cx - r - 1), 0, width_);
  const int right = PixelIndex(std::ceil(cx + r + 1), -1, width_ - 1);
  const int top = PixelIndex(std::floor(cy - r - 1), 0, height_);
  const int bottom = PixelIndex(std::ceil(cy + r + 1), -1, height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float dy = static_cast<float>(y) + 0.5f - cy;
      const float distance = std::sqrt(dx * dx + dy * dy);
      float coverage = std::clamp(r + 0.5f - distance, 0.0f, 1.0f);
      // Fades from the centre out to nothing at the rim: with r = 3.5, a distance of 1 leaves
      // 0.75.
      if (soft) coverage *= std::clamp(1.0f - distance / (r + 0.5f), 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

// Opposite corners may come in either order. Edges are rounded to whole pixels, so there is no
// partial coverage.
void Canvas::FillRect(float x0, float y0, float x1, float y1, const Rgba& c) {
  const int left = PixelIndex(std::round(std::min(x0, x1)), 0, width_);
  const int right = PixelIndex(std::round(std::max(x0, x1)), -1, width_ - 1);
  const int top = PixelIndex(std::round(std::min(y0, y1)), 0, height_);
  const int bottom = PixelIndex(std::round(std::max(y0, y1)), -1, height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Blend(x, y, c);
  }
}

namespace {

// Everything between setjmp and the end lives outside this frame: libpng reports errors by
// longjmp, which must skip no destructor and clobber no local.
bool EncodePng(std::FILE* file, const float* pixels, png_byte* row, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in a later call jumps back here with a non-zero value, and the structures are
  // freed on this one path. The file and the row stay the caller's.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t row_size = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) {
    const float* src = pixels + static_cast<std::size_t>(y) * row_size;
    for (std::size_t i = 0; i < row_size; ++i) {
      // Clamped before scaling so the result fits a byte: 0.5 becomes 127.5 and rounds to 128.
      row[i] = static_cast<png_byte>(std::lround(std::clamp(src[i], 0.0f, 1.0f) * 255.0f));
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Canvas::WritePng(const std::string& path, std::string& error) const {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot create the picture";
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width_) * 3);
  const bool encoded = EncodePng(file, pixels_.data(), row.data(), width_, height_);
  // fclose comes first in the test so the file is closed even when encoding failed. Its own result
  // counts too, since buffered bytes may only reach the disk here.
  if (std::fclose(file) != 0 || !encoded) {
    error = path + ": writing the picture failed";
    return false;
  }
  return true;
}

}  // namespace sandbox
