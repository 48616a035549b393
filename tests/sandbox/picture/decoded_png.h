#pragma once
// A PNG decoded to 8-bit RGB for probes of its pixels.

#include <functional>
#include <string>
#include <vector>

namespace wpl::testing {

struct DecodedPng {
  unsigned width = 0;  // 0: the file could not be read
  unsigned height = 0;
  std::vector<unsigned char> rgb;

  // Pixels in [x0, x1) x [y0, y1) whose r, g, b pass test.
  int Count(unsigned x0, unsigned y0, unsigned x1, unsigned y1,
            const std::function<bool(int, int, int)>& test) const;
  // The bytes of columns left..left+columns-1, row after row.
  std::vector<unsigned char> Columns(unsigned left, unsigned columns) const;
};

DecodedPng DecodePng(const std::string& path);

}  // namespace wpl::testing
