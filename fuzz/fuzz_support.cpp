/*
 * Gives the fuzz targets a check that aborts on a broken property, and builds the laser and
 * picture helpers on it. A caller takes a laser from NewLaser, compares its parameters as text,
 * and hands it back to DeleteLaser. Pictures are checked by decoding them again and comparing
 * bytes.
 */
#include "fuzz_support.h"

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../WEAPONS/wpLaser/wpLaser.h"

namespace fuzz {

void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

vexLaserClass* NewLaser() {
  vexLaserClass* laser = new ("fuzz", 1) vexLaserClass;
  Require(laser != nullptr, "the laser class is made");
  return laser;
}

void DeleteLaser(vexLaserClass* laser) {
  DestroyObject(laser);
}

// Each entry is "name=value", so two lists compare equal only when names, order and values all
// agree.
std::vector<std::string> ParamTexts(vexLaserClass& laser) {
  std::vector<std::string> texts;
  char text[PARAM_TEXT_SIZE];
  for (int i = 0; i < laser.num_params; ++i) {
    laser.GetParam(i)->GetValueText(text);
    texts.emplace_back(laser.GetParam(i)->name);
    texts.back() += '=';
    texts.back() += text;
  }
  return texts;
}

void RequirePng(const std::string& png, int width, int height, const std::vector<unsigned char>& rgb) {
  int decoded_width = 0;
  int decoded_height = 0;
  int channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()),
                            &decoded_width, &decoded_height, &channels, 3);
  Require(pixels != nullptr, "the picture is a PNG that decodes");
  const bool sized = decoded_width == width && decoded_height == height;
  // sized is tested first because memcmp would otherwise read past a smaller decoded picture; a 64
  // by 48 picture needs 9216 bytes.
  const bool same = sized && rgb.size() == static_cast<std::size_t>(width) * height * 3 &&
                    std::memcmp(pixels, rgb.data(), rgb.size()) == 0;
  stbi_image_free(pixels);
  Require(sized, "the picture has the canvas's size");
  // The decoder converts to three channels as asked but reports the file's own count, so an RGBA
  // file is still caught here.
  Require(channels == 3, "the picture is RGB");
  Require(same, "the picture holds the canvas's pixels");
}

}  // namespace fuzz
