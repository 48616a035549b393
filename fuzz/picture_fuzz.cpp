// The picture, from any draw list, paths, explosions, live beams and target health over the
// built-in scene's geometry: every value a float can hold, NaN and infinities too, from a camera
// anywhere. The picture is always drawn whole; a small part of it, where the case says, is
// encoded as a PNG in memory (the whole picture's encoding costs a hundred times its drawing),
// which decodes to that part's size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/builtin.h"
#include "formats/scene.h"
#include "fuzz_support.h"
#include "picture/picture.h"
#include "run/scene_entities.h"
#include "run/session.h"

namespace {

// The part of the picture encoded in each case.
constexpr int kPartWidth = 64;
constexpr int kPartHeight = 48;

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
        picture.draws.push_back(call);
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
  const sandbox::Canvas canvas = sandbox::DrawRunPicture(view, picture, labels);
  sandbox::Canvas part(kPartWidth, kPartHeight, {0.0f, 0.0f, 0.0f, 1.0f});
  const int left = static_cast<int>(corner % static_cast<std::uint32_t>(canvas.Width() - kPartWidth + 1));
  const int top =
      static_cast<int>(corner / 4096 % static_cast<std::uint32_t>(canvas.Height() - kPartHeight + 1));
  for (int y = 0; y < kPartHeight; ++y) {
    for (int x = 0; x < kPartWidth; ++x) part.Blend(x, y, canvas.ColorAt(left + x, top + y));
  }
  std::string png;
  fuzz::Require(part.EncodePng(png) && png.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0, "the picture is encoded");
  fuzz::RequirePng(png, kPartWidth, kPartHeight);
  return 0;
}
