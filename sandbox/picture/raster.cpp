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
  if (!(v > static_cast<float>(low))) return low;
  if (v >= static_cast<float>(high)) return high;
  return static_cast<int>(v);
}

}  // namespace

Rgba FromArgb(std::uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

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
  for (std::size_t done = 3; done < size_; done *= 2)
    std::memcpy(&pixels_[done], &pixels_[0], std::min(done, size_ - done) * sizeof(float));
}

Rgba Canvas::ColorAt(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  if (at >= size_) throw std::out_of_range("Canvas::ColorAt");
  const float* p = &pixels_[at];
  return {p[0], p[1], p[2], 1.0f};
}

void Canvas::SetClip(int left, int right) {
  clip_left_ = std::clamp(left, 0, width_);
  clip_right_ = std::clamp(right, clip_left_, width_);
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
  x += origin_x_;
  if (x < clip_left_ || y < 0 || x >= clip_right_ || y >= height_) return;
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (!(a > 0.0f)) return;
  float* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  p[0] += (c.r - p[0]) * a;
  p[1] += (c.g - p[1]) * a;
  p[2] += (c.b - p[2]) * a;
}

void Canvas::Segment(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
  const float half = std::max(width, 1.0f) * 0.5f;
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float len2 = dx * dx + dy * dy;
  const int left = PixelIndex(std::floor(std::min(x0, x1) - half - 1), 0, width_);
  const int right = PixelIndex(std::ceil(std::max(x0, x1) + half + 1), -1, width_ - 1);
  const int top = PixelIndex(std::floor(std::min(y0, y1) - half - 1), 0, height_);
  const int bottom = PixelIndex(std::ceil(std::max(y0, y1) + half + 1), -1, height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const float px = static_cast<float>(x) + 0.5f - x0;
      const float py = static_cast<float>(y) + 0.5f - y0;
      const float t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      const float ex = px - t * dx;
      const float ey = py - t * dy;
      const float distance = std::sqrt(ex * ex + ey * ey);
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
      if (soft) coverage *= std::clamp(1.0f - distance / (r + 0.5f), 0.0f, 1.0f);
      if (coverage > 0.0f) Blend(x, y, c, coverage);
    }
  }
}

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

void AppendToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

bool Canvas::EncodePng(std::string& png) const {
  std::vector<unsigned char> bytes(size_);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(pixels_[i], 0.0f, 1.0f) * 255.0f));
  }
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
  if (!EncodePng(png) || !file.Write(png) || !file.Commit()) {
    error = path + ": writing the picture failed";
    return false;
  }
  return true;
}

}  // namespace sandbox
