#pragma once
// A small RGB canvas with alpha-blended thick segments, discs, rectangles and a PNG writer.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sandbox {

struct Rgba {
  float r, g, b, a;  // 0..1
};

// From a packed ARGB color, alpha in the top byte.
Rgba FromArgb(std::uint32_t argb);

class Canvas {
 public:
  Canvas(int width, int height, Rgba background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The color of a pixel of the canvas (alpha 1), by column and row of the canvas itself.
  Rgba ColorAt(int x, int y) const;

  // Drawing touches only columns left..right-1 (the whole width unless set).
  void SetClip(int left, int right);
  // Drawing coordinates are shifted right by x pixels; the clip stays where it is.
  void SetOrigin(int x) { origin_x_ = x; }
  void Blend(int x, int y, const Rgba& c, float coverage = 1.0f);
  // A segment with round ends, width in pixels, edges anti-aliased over one pixel.
  void Segment(float x0, float y0, float x1, float y1, float width, const Rgba& c);
  // A disc; soft fades it from the centre outwards like a glow sprite.
  void Disc(float cx, float cy, float radius, const Rgba& c, bool soft);
  void FillRect(float x0, float y0, float x1, float y1, const Rgba& c);

  // 8-bit RGB PNG in memory; false when it cannot be encoded.
  bool EncodePng(std::string& png) const;
  // The PNG as the file at path, written whole or not at all; false with error set.
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  int width_;
  int height_;
  int clip_left_ = 0;
  int origin_x_ = 0;
  int clip_right_;
  std::size_t size_;
  std::unique_ptr<float[]> pixels_;  // r, g, b per pixel
};

}  // namespace sandbox
