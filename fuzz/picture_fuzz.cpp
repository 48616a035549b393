// The picture, from any draw list, paths, explosions, live beams and target health over the
// built-in scene's geometry: every value a float can hold, NaN and infinities too, from a camera
// anywhere. A quarter of the picture, where the case says, is drawn by the picture's own drawing
// (what falls outside it is dropped; the picture's tests hold that to the whole picture's
// pixels), and every pixel of it is a number within 0..1. A small piece of that, where the case
// says, is encoded as a PNG in memory (encoding costs far more than drawing), which decodes to
// the piece's size and its pixels.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/builtin.h"
#include "formats/scene.h"
#include "fuzz_support.h"
#include "picture/layout.h"
#include "picture/picture.h"
#include "run/scene_entities.h"
#include "run/session.h"

namespace {

// The part of the picture drawn in each case, and the piece of it encoded.
constexpr int kPartWidth = 320;
constexpr int kPartHeight = 240;
constexpr int kPieceWidth = 64;
constexpr int kPieceHeight = 48;

// A column or row from 0 to room.
int Place(std::uint32_t value, int room) {
  return static_cast<int>(value % static_cast<std::uint32_t>(room + 1));
}

// Hands out the input's bytes as values; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = std::min(sizeof(T), size_ - std::min(at_, size_));
    if (n > 0) std::memcpy(&value, data_ + at_, n);
    at_ += sizeof(T);
    return value;
  }
  D3DXVECTOR3 Vec() { return {Take<float>(), Take<float>(), Take<float>()}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const sandbox::Scene* scene =
      new sandbox::Scene(sandbox::ParseScene(sandbox::kBuiltinScene, "built-in"));
  Bytes in(data, size);
  sandbox::Scene view = *scene;
  // The room's wireframe costs most of the drawing; one case in four draws it.
  const auto choice = in.Take<std::uint8_t>();
  if (choice % 4 != 0) {
    view.geometry.clear();
    view.targets.clear();
  }
  const auto corner = in.Take<std::uint32_t>();
  const auto piece_corner = in.Take<std::uint16_t>();
  view.camera.position = in.Vec();
  view.camera.direction = in.Vec();
  sandbox::PictureLabels labels;
  labels.scene = "fuzz";
  labels.module = "fuzz";
  labels.seed = in.Take<std::uint32_t>();
  sandbox::RunPicture picture;
  picture.frame = in.Take<std::uint8_t>();
  labels.frames_run = picture.frame + 1;
  labels.time_per_frame = in.Take<float>();
  while (!in.Empty()) {
    switch (in.Take<std::uint8_t>() % 5) {
      case 0: {
        host::DrawCall call{};
        call.kind = in.Take<std::uint8_t>() % 2 == 0 ? host::DrawKind::Beam : host::DrawKind::Sprite;
        call.start = in.Vec();
        call.end = in.Vec();
        call.width = in.Take<float>();
        call.color = in.Take<std::uint32_t>();
        picture.draws.Add(call);
        break;
      }
      case 1:
        picture.paths[in.Take<std::uint8_t>()].push_back(in.Vec());
        break;
      case 2:
        picture.explosions.push_back({in.Vec(), in.Take<std::int32_t>()});
        break;
      case 3:
        labels.live_heads.push_back(in.Vec());
        break;
      default: {
        // A target's state at the end; more of them than the scene has targets are skipped.
        sandbox::TargetState state;
        state.name = "t" + std::to_string(labels.targets.size());
        state.health = in.Take<std::int32_t>();
        labels.targets.push_back(state);
        break;
      }
    }
  }
  const int left = Place(corner % 4096, sandbox::kPictureWidth - kPartWidth);
  const int top = Place(corner / 4096, sandbox::kPictureHeight - kPartHeight);
  const sandbox::Canvas part =
      sandbox::DrawRunPicturePart(view, picture, labels, left, top, kPartWidth, kPartHeight);
  for (int y = 0; y < kPartHeight; ++y) {
    for (int x = 0; x < kPartWidth; ++x) {
      const sandbox::Rgba c = part.ColorAt(x, y);
      fuzz::Require(c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f,
                    "every pixel is within 0..1");
    }
  }
  // The piece starts black, so blending a pixel at alpha 1 copies it exactly.
  const int piece_left = Place(piece_corner % 256, kPartWidth - kPieceWidth);
  const int piece_top = Place(piece_corner / 256, kPartHeight - kPieceHeight);
  sandbox::Canvas piece(kPieceWidth, kPieceHeight, {0.0f, 0.0f, 0.0f, 1.0f});
  for (int y = 0; y < kPieceHeight; ++y) {
    for (int x = 0; x < kPieceWidth; ++x) piece.Blend(x, y, part.ColorAt(piece_left + x, piece_top + y));
  }
  std::string png;
  fuzz::Require(piece.EncodePng(png) && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0,
                "the picture is encoded");
  fuzz::RequirePng(png, kPieceWidth, kPieceHeight, piece.Rgb8());
  return 0;
}
