/*
 * Turns a PNG file into tightly packed RGB bytes whose pixels can then be counted by color or cut
 * out as columns; a failed decode gives an image of size 0 with no bytes.
 */
#include "decoded_png.h"

#include <stb_image.h>

#include "../../common/host_fixture.h"

namespace wpl::testing {

// The far sides are clipped to the image, so a region beyond it, a reversed one or an undecoded
// image counts 0.
int DecodedPng::Count(unsigned x0, unsigned y0, unsigned x1, unsigned y1,
                      const std::function<bool(int, int, int)>& test) const {
  int count = 0;
  for (unsigned y = y0; y < y1 && y < height; ++y) {
    for (unsigned x = x0; x < x1 && x < width; ++x) {
      // At width 1120, pixel (2, 1) starts at byte (1 * 1120 + 2) * 3 = 3366.
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      count += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  }
  return count;
}

// Nothing is clipped across: left + columns must stay within width, or a row's bytes run on into
// the next row.
std::vector<unsigned char> DecodedPng::Columns(unsigned left, unsigned columns) const {
  std::vector<unsigned char> part;
  for (unsigned y = 0; y < height; ++y) {
    const auto row =
        rgb.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * width + left) * 3);
    part.insert(part.end(), row, row + static_cast<std::ptrdiff_t>(columns) * 3);
  }
  return part;
}

DecodedPng DecodePng(const std::string& path) {
  DecodedPng image;
  const std::string bytes = ReadFileBytes(path);
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &width, &height, &channels, 3);
  if (pixels == nullptr) return image;
  image.rgb.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 3);
  stbi_image_free(pixels);
  image.width = static_cast<unsigned>(width);
  image.height = static_cast<unsigned>(height);
  return image;
}

}  // namespace wpl::testing
