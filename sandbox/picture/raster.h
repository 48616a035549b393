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
  // A canvas that holds only the part of a larger picture from column left and row top, width by
  // height pixels: drawing takes the picture's coordinates, and what falls outside is dropped.
  // Its pixels are those of the same part of the whole picture drawn the same way.
  static Canvas Part(int left, int top, int width, int height, Rgba background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The color of a pixel of the canvas (alpha 1), by column and row of the canvas itself.
  Rgba ColorAt(int x, int y) const;

  // Drawing touches only columns left..right-1 (the whole width unless set).
  void SetClip(int left, int right);
  // Whether drawing within columns x0..x1-1 and rows y0..y1-1 can change a pixel of the canvas.
  bool Reaches(int x0, int y0, int x1, int y1) const;
  // Drawing coordinates are shifted right by x pixels; the clip stays where it is.
  void SetOrigin(int x) { origin_x_ = x; }
  void Blend(int x, int y, const Rgba& c, float coverage = 1.0f);
  // A segment with round ends, width in pixels, edges anti-aliased over one pixel.
  void Segment(float x0, float y0, float x1, float y1, float width, const Rgba& c);
  // A disc; soft fades it from the centre outwards like a glow sprite.
  void Disc(float cx, float cy, float radius, const Rgba& c, bool soft);
  void FillRect(float x0, float y0, float x1, float y1, const Rgba& c);

  // Every pixel as 8-bit RGB, row by row: the bytes the PNG holds.
  std::vector<unsigned char> Rgb8() const;
  // 8-bit RGB PNG in memory; false when it cannot be encoded.
  bool EncodePng(std::string& png) const;
  // The PNG as the file at path, written whole or not at all; false with error set.
  bool WritePng(const std::string& path, std::string& error) const;

 private:
  // The drawable columns and rows, before the origin's shift, as PixelIndex bounds them.
  struct Span {
    int low, high;
  };
  Span Columns() const { return {clip_left_ - origin_x_, clip_right_ - origin_x_}; }
  Span Rows() const { return {top_, top_ + height_}; }

  int width_;
  int height_;
  int left_ = 0;  // the picture's column and row of the canvas's first pixel
  int top_ = 0;
  int clip_left_ = 0;  // in the picture's columns
  int origin_x_ = 0;
  int clip_right_;
  std::size_t size_;
  std::unique_ptr<float[]> pixels_;  // r, g, b per pixel
};

}  // namespace sandbox
