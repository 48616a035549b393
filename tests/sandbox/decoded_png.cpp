/*
 * Decodes a PNG file to tightly packed RGB rows and lets tests count pixels in a box or cut out
 * columns; a file that cannot be read gives an image of size 0.
 */
#include "decoded_png.h"

#include <png.h>

namespace wpl::testing {

int DecodedPng::Count(unsigned x0, unsigned y0, unsigned x1, unsigned y1,
                      const std::function<bool(int, int, int)>& test) const {
  int count = 0;
  // The far edges are excluded and the box is clipped to the image: x from 8 to 20 in an image 10
  // wide visits 8 and 9.
  for (unsigned y = y0; y < y1 && y < height; ++y) {
    for (unsigned x = x0; x < x1 && x < width; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      count += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  }
  return count;
}

std::vector<unsigned char> DecodedPng::Columns(unsigned left, unsigned columns) const {
  std::vector<unsigned char> part;
  for (unsigned y = 0; y < height; ++y) {
    const auto row =
        rgb.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * width + left) * 3);
    // The caller keeps left + columns within the width, or the copy would run into the next row.
    part.insert(part.end(), row, row + static_cast<std::ptrdiff_t>(columns) * 3);
  }
  return part;
}

DecodedPng DecodePng(const std::string& path) {
  DecodedPng image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) return {};
  image.width = png.width;
  image.height = png.height;
  return image;
}

}  // namespace wpl::testing
