/*
 * A software canvas that keeps float r, g, b values, so repeated blending is not rounded to 8 bits
 * until export. Segment and Disc bound their shape to the drawable columns and rows, work out a
 * coverage for each pixel and pass it to Blend, while FillRect mixes into the pixels directly.
 * Callers draw in picture coordinates; origin_x_ is added to a column, and left_ and top_ are
 * subtracted to find the pixel in storage. Rgb8 converts the result, EncodePng packs it and
 * WritePng puts it in a file.
 */
#include "picture/raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "formats/output_file.h"

namespace sandbox {
namespace {

// A pixel column or row from a coordinate, clamped to low..high while still a float: converting
// a float beyond int's range, or NaN, to int is undefined, and scene coordinates may be 1e38.
int PixelIndex(float v, int low, int high) {
  // The negated comparison sends NaN to low as well.
  if (!(v > static_cast<float>(low))) return low;
  if (v >= static_cast<float>(high)) return high;
  return static_cast<int>(v);
}

// A pixel's r, g, b moved toward the color by a, which is within 0..1.
void Mix(float* p, const Rgba& c, float a) {
  // A value of 0.2 moved toward 1.0 by 0.5 becomes 0.6.
  p[0] += (c.r - p[0]) * a;
  p[1] += (c.g - p[1]) * a;
  p[2] += (c.b - p[2]) * a;
}

}  // namespace

Rgba FromArgb(std::uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

// Members are initialized in the order the class declares them, so size_ has to stay declared
// before pixels_, whose allocation uses it.
Canvas::Canvas(int width, int height, Rgba background)
    : width_(width),
      height_(height),
      clip_right_(width),
      size_(static_cast<std::size_t>(width) * height * 3),
      pixels_(new float[size_]) {
  // The first pixel copied onto the rest in doubling blocks: a canvas is made for every picture,
  // and a loop over its million values was most of the cost of drawing one.
  if (size_ == 0) return;
  pixels_[0] = background.r;
  pixels_[1] = background.g;
  pixels_[2] = background.b;
  // Each copy is no longer than what is already filled, so source and destination do not overlap.
  // With 300 values, done runs 3, 6, 12 up to 192, and the last copy is cut to 108.
  for (std::size_t done = 3; done < size_; done *= 2)
    std::memcpy(&pixels_[done], &pixels_[0], std::min(done, size_ - done) * sizeof(float));
}

Canvas Canvas::Part(int left, int top, int width, int height, Rgba background) {
  Canvas part(width, height, background);
  part.left_ = left;
  part.top_ = top;
  // The constructor's clip starts at 0 and has to move to the picture's columns: left 300 with
  // width 50 gives 300 to 350.
  part.clip_left_ = left;
  part.clip_right_ = left + width;
  return part;
}

Rgba Canvas::ColorAt(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  if (at >= size_) throw std::out_of_range("Canvas::ColorAt");
  const float* p = &pixels_[at];
  return {p[0], p[1], p[2], 1.0f};
}

// Clamping to the canvas is what lets FillRect write without checking each pixel. The right edge
// is clamped from the new left one, so the clip can be empty but not reversed: on a part holding
// 300 to 350, asking for 0 to 200 gives 300 to 300.
void Canvas::SetClip(int left, int right) {
  clip_left_ = std::clamp(left, left_, left_ + width_);
  clip_right_ = std::clamp(right, clip_left_, left_ + width_);
}

bool Canvas::Reaches(int x0, int y0, int x1, int y1) const {
  const Span columns = Columns();
  const Span rows = Rows();
  return x0 < columns.high && x1 > columns.low && y0 < rows.high && y1 > rows.low;
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
  x += origin_x_;
  if (x < clip_left_ || y < top_ || x >= clip_right_ || y >= top_ + height_) return;
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (!(a > 0.0f)) return;
  // On a part 50 wide at column 300, row 40, pixel (310, 42) starts at (2 * 50 + 10) * 3 = 330.
  Mix(&pixels_[(static_cast<std::size_t>(y - top_) * width_ + (x - left_)) * 3], c, a);
}

void Canvas::Segment(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
  // Thinner lines are drawn one pixel wide.
  const float half = std::max(width, 1.0f) * 0.5f;
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  const Span columns = Columns();
  const Span rows = Rows();
  // The first bound may reach high and the last one low - 1, so a shape outside the span gives an
  // empty loop. For columns 0 to 99, a shape around 150 gets left 100 and right 99.
  const int left = PixelIndex(std::floor(std::min(x0, x1) - half - 1), columns.low, columns.high);
  const int right = PixelIndex(std::ceil(std::max(x0, x1) + half + 1), columns.low - 1, columns.high - 1);
  const int top = PixelIndex(std::floor(std::min(y0, y1) - half - 1), rows.low, rows.high);
  const int bottom = PixelIndex(std::ceil(std::max(y0, y1) + half + 1), rows.low - 1, rows.high - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const float px = static_cast<float>(x) + 0.5f - x0;
      const float py = static_cast<float>(y) + 0.5f - y0;
      // The position along the segment of the point nearest the pixel's centre. Clamping it to the
      // ends makes them round, and a segment of no length becomes a dot.
      const float t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float ex = px - t * dx;
      const float ey = py - t * dy;
      const float distance = std::sqrt(ex * ex + ey * ey);
      // For a width of 2, coverage is 1 at distance 0.5, one half at 1 and 0 at 1.5.
      const float coverage = std::clamp(half + 0.5f - distance, 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

void Canvas::Disc(float cx, float cy, float radius, const Rgba& c, bool soft) {
  const float r = std::max(radius, 0.75f);
  const Span columns = Columns();
  const Span rows = Rows();
  const int left = PixelIndex(std::floor(cx - r - 1), columns.low, columns.high);
  const int right = PixelIndex(std::ceil(cx + r + 1), columns.low - 1, columns.high - 1);
  const int top = PixelIndex(std::floor(cy - r - 1), rows.low, rows.high);
  const int bottom = PixelIndex(std::ceil(cy + r + 1), rows.low - 1, rows.high - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float dy = static_cast<float>(y) + 0.5f - cy;
      const float distance = std::sqrt(dx * dx + dy * dy);
      float coverage = std::clamp(r + 0.5f - distance, 0.0f, 1.0f);
      // The fade reaches 0 where the edge does: with radius 8, a pixel at distance 4.25 has half
      // the strength and one at 8.5 none.
      if (soft) coverage *= std::clamp(1.0f - distance / (r + 0.5f), 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

void Canvas::FillRect(float x0, float y0, float x1, float y1, const Rgba& c) {
  const Span columns = Columns();
  const Span rows = Rows();
  const int left = PixelIndex(std::round(std::min(x0, x1)), columns.low, columns.high);
  // The last column and row are filled too: x from 10.4 to 12.6 rounds to 10 and 13 and covers
  // four columns.
  const int right = PixelIndex(std::round(std::max(x0, x1)), columns.low - 1, columns.high - 1);
  const int top = PixelIndex(std::round(std::min(y0, y1)), rows.low, rows.high);
  const int bottom = PixelIndex(std::round(std::max(y0, y1)), rows.low - 1, rows.high - 1);
  // Blend's mix, with its one alpha worked out once for the whole rectangle: the bounds above
  // already keep every pixel within the clip.
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  // Returning on an empty column range avoids forming a row pointer from a left bound past the
  // clip.
  if (!(a > 0.0f) || left > right) return;
  for (int y = top; y <= bottom; ++y) {
    float* p = &pixels_[(static_cast<std::size_t>(y - top_) * width_ + (left + origin_x_ - left_)) * 3];
    for (int x = left; x <= right; ++x, p += 3) Mix(p, c, a);
  }
}

namespace {

// The encoder may deliver the PNG in several pieces, so each is appended to the string EncodePng
// passes as context.
void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::vector<unsigned char> Canvas::Rgb8() const {
  std::vector<unsigned char> bytes(size_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Clamping first keeps the rounded value within a byte; 0.5 becomes 127.5 and rounds to 128.
    bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(pixels_[i], 0.0f, 1.0f) * 255.0f));
  }
  return bytes;
}

bool Canvas::EncodePng(std::string& png) const {
  const std::vector<unsigned char> bytes = Rgb8();
  // Cleared because the callback appends, and old content would end up in front of the PNG.
  png.clear();
  return stbi_write_png_to_func(AppendToString, &png, width_, height_, 3, bytes.data(), width_ * 3) != 0;
}

bool Canvas::WritePng(const std::string& path, std::string& error) const {
  OutputFile file;
  if (!file.Open(path)) {
    const std::optional<std::string> refused = OutputRefusal(path);
    error = path + ": cannot create the picture" + (refused && !refused->empty() ? ": " + *refused : "");
    return false;
  }
  std::string png;
  // The steps stop at the first failure, so Commit is reached only after the encoding and the
  // write have succeeded.
  if (!EncodePng(png) || !file.Write(png) || !file.Commit()) {
    error = path + ": writing the picture failed";
    return false;
  }
  return true;
}

}  // namespace sandbox
