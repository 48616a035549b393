// --compare: both runs of one scene and seed, each as its own run would be, side by side.

#include <gtest/gtest.h>
#include <png.h>

#include <sstream>

#include "../common/host_fixture.h"
#include "compare.h"
#include "sandbox_run.h"

namespace wpl::testing {
namespace {

struct Image {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<png_byte> rgb;
};

// A file that cannot be opened or decoded gives an image of width and height 0, which the size
// checks of the test then catch.
Image Decode(const std::string& path) {
  Image image;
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

// Columns left..left+width-1 of image.
std::vector<png_byte> Columns(const Image& image, unsigned left, unsigned width) {
  std::vector<png_byte> part;
  for (unsigned y = 0; y < image.height; ++y) {
    // Three bytes a pixel, rows without padding: in an image 4 wide, column 1 of row 2 starts at
    // byte (2 * 4 + 1) * 3 = 27.
    const auto row = image.rgb.begin() + (static_cast<std::size_t>(y) * image.width + left) * 3;
    part.insert(part.end(), row, row + static_cast<std::ptrdiff_t>(width) * 3);
  }
  return part;
}

class CompareTest : public HostTest {
 protected:
  TempDir dir_;
};

TEST_F(CompareTest, BothColumnsAndHalvesAreTheSingleRuns) {
  // The second module is the example with two settings appended, so the two sides differ in
  // nothing else.
  WriteFileBytes(dir_.File("b.txt"),
                 ReadFileBytes(ExamplePath("laser.txt")) + "deflect_rnd = 12\ndamage = 35\n");
  sandbox::Options options = BaseOptions();
  options.seed = 3;
  options.compare_module = dir_.File("b.txt");
  options.png_path = dir_.File("compare.png");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(sandbox::RunCompare(options, out, err), sandbox::kExitOk) << err.str();
  const std::string comparison = out.str();

  SandboxResult single[2];
  Image pictures[2];
  for (int side = 0; side < 2; ++side) {
    sandbox::Options one = BaseOptions();
    one.seed = 3;
    // The comparison named no first module, so this also holds its first side to what laser.txt
    // gives.
    one.module_path = side == 0 ? ExamplePath("laser.txt") : dir_.File("b.txt");
    one.png_path = dir_.File("single" + std::to_string(side) + ".png");
    single[side] = RunInProcess(one);
    ASSERT_EQ(single[side].code, sandbox::kExitOk) << single[side].err;
    pictures[side] = Decode(one.png_path);
  }
  for (const char* figure : {"shots", "beams by splitting", "reflections", "explosions", "damage messages",
                             "peak live beams", "beams alive at end"}) {
    SCOPED_TRACE(figure);
    // The spaces on both sides make the whole label match, not a part of a longer one.
    const std::size_t at = comparison.find(std::string("  ") + figure + " ");
    ASSERT_NE(at, std::string::npos) << comparison;
    std::istringstream row(comparison.substr(at + 2 + std::string(figure).size()));
    long long a = 0, b = 0, difference = 0;
    row >> a >> b >> difference;
    EXPECT_EQ(a, SummaryFigure(single[0].out, figure));
    EXPECT_EQ(b, SummaryFigure(single[1].out, figure));
    EXPECT_EQ(difference, b - a);
  }
  // Guards the checks above: if both modules gave the same run, they would pass even with the
  // sides swapped.
  EXPECT_NE(SummaryFigure(single[0].out, "crate"), SummaryFigure(single[1].out, "crate"));

  const Image both = Decode(options.png_path);
  ASSERT_EQ(both.width, 2 * pictures[0].width);
  ASSERT_EQ(both.height, pictures[0].height);
  // Each half is its run's own picture, but for the divider at the middle.
  const unsigned half = pictures[0].width;
  // With pictures 1120 wide, columns 0 to 1118 and 1123 to 2239 are compared; the four between,
  // 1119 to 1122, are left to the divider.
  EXPECT_TRUE(Columns(both, 0, half - 1) == Columns(pictures[0], 0, half - 1));
  EXPECT_TRUE(Columns(both, half + 3, half - 3) == Columns(pictures[1], 3, half - 3));
}

}  // namespace
}  // namespace wpl::testing
