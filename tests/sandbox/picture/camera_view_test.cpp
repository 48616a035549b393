// The camera view: a pinhole projection through the scene's camera (left-handed, y up), sprites
// sized by distance, and nothing drawn of what lies behind the camera.

#include "picture/camera_view.h"

#include <gtest/gtest.h>

#include "canvas_probe.h"
#include "picture/layout.h"

namespace wpl::testing {
namespace {

using sandbox::Canvas;

// A camera at the origin looking along +z with a 90 degree field: focal length half the width.
sandbox::Scene LookingAlongZ() {
  sandbox::Scene scene;
  scene.camera.position = {0, 0, 0};
  scene.camera.direction = {0, 0, 1};
  scene.camera.fov_degrees = 90.0f;
  return scene;
}

host::DrawCall Sprite(D3DXVECTOR3 at, float size) {
  host::DrawCall call{};
  call.kind = host::DrawKind::Sprite;
  call.start = at;
  call.width = size;
  call.sprite_scale = 1.0f;
  call.color = 0xFFFFFFFFu;
  return call;
}

host::DrawCall Beam(D3DXVECTOR3 from, D3DXVECTOR3 to) {
  host::DrawCall call{};
  call.kind = host::DrawKind::Beam;
  call.start = from;
  call.end = to;
  call.width = 0.1f;
  call.color = 0xFFFFFFFFu;
  return call;
}

Canvas Draw(const std::vector<host::DrawCall>& draws) {
  Canvas canvas(sandbox::kCameraWidth, sandbox::kPictureHeight, kBlack);
  sandbox::RunPicture picture;
  for (const host::DrawCall& call : draws) picture.draws.Add(call);
  sandbox::DrawCameraView(canvas, LookingAlongZ(), picture);
  return canvas;
}

TEST(CameraViewTest, SpriteLandsWhereThePinholePutsIt) {
  const struct {
    const char* what;
    D3DXVECTOR3 at;
    float x, y;  // expected screen point: centre (320, 240), 320 pixels per unit of x/z
  } cases[] = {
      {"straight ahead", {0, 0, 10}, 320, 240},
      {"right is +x", {1, 0, 10}, 352, 240},
      {"up is +y", {0, 1, 10}, 320, 208},
      {"nearer is further out", {1, -1, 5}, 384, 304},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelBox box = ChangedBox(Draw({Sprite(c.at, 0.5f)}));
    ASSERT_GT(box.Width(), 0);
    EXPECT_NEAR((box.x0 + box.x1) * 0.5f, c.x, 1.0f);
    EXPECT_NEAR((box.y0 + box.y1) * 0.5f, c.y, 1.0f);
  }
}

// A direction of any finite length looks that way, though its square overflows or underflows.
TEST(CameraViewTest, DirectionOfAnyFiniteLengthLooksThatWay) {
  for (const D3DXVECTOR3& direction : {D3DXVECTOR3{3e30f, 0, 0}, D3DXVECTOR3{1e-23f, 0, 0}}) {
    SCOPED_TRACE(direction.x);
    sandbox::Scene scene = LookingAlongZ();
    scene.camera.direction = direction;
    sandbox::RunPicture picture;
    picture.draws = {Sprite({10, 0, 0}, 0.5f)};
    Canvas canvas(sandbox::kCameraWidth, sandbox::kPictureHeight, kBlack);
    sandbox::DrawCameraView(canvas, scene, picture);
    const PixelBox box = ChangedBox(canvas);
    EXPECT_GT(box.Width(), 0) << "the sprite straight ahead is drawn";
    EXPECT_NEAR((box.x0 + box.x1) * 0.5f, 320, 1.0f);
    EXPECT_NEAR((box.y0 + box.y1) * 0.5f, 240, 1.0f);
  }
}

TEST(CameraViewTest, SpriteShrinksWithDistance) {
  const PixelBox near = ChangedBox(Draw({Sprite({0, 0, 4}, 1.0f)}));
  const PixelBox far = ChangedBox(Draw({Sprite({0, 0, 16}, 1.0f)}));
  EXPECT_GT(near.Width(), far.Width() * 3);
  // However near, a sprite is at most 64 pixels in radius.
  EXPECT_LE(ChangedBox(Draw({Sprite({0, 0, 0.1f}, 10.0f)})).Width(), 2 * 64 + 3);
}

TEST(CameraViewTest, WhatLiesBehindTheCameraIsNotDrawn) {
  EXPECT_EQ(ChangedBox(Draw({Sprite({0, 0, -5}, 1.0f)})).Width(), 0);
  EXPECT_EQ(ChangedBox(Draw({Beam({-1, 0, -5}, {1, 0, -2})})).Width(), 0);
  // A beam that starts behind the camera is drawn from where it crosses the near plane.
  const PixelBox crossing = ChangedBox(Draw({Beam({0, 0, -5}, {2, 0, 10})}));
  EXPECT_GT(crossing.Width(), 0);
  EXPECT_GE(crossing.x0, 300) << "nothing of the part behind the camera, mirrored";
}

TEST(CameraViewTest, WireframeOfTheGeometryAndTargetsIsDrawn) {
  sandbox::Scene scene = LookingAlongZ();
  sandbox::Shape box{};
  box.kind = sandbox::ShapeKind::Box;
  box.a = {-1, -1, 9};
  box.b = {1, 1, 11};
  scene.geometry.push_back(box);
  Canvas canvas(sandbox::kCameraWidth, sandbox::kPictureHeight, kBlack);
  sandbox::DrawCameraView(canvas, scene, {});
  const PixelBox drawn = ChangedBox(canvas);
  // The near face spans 1/9 of the focal length each way of the centre.
  EXPECT_NEAR(drawn.x0, 320 - 320 / 9.0f, 2.0f);
  EXPECT_NEAR(drawn.x1, 320 + 320 / 9.0f, 2.0f);
  EXPECT_EQ(CountChanged(canvas, {315, 235, 325, 245}), 0) << "edges only";
}

}  // namespace
}  // namespace wpl::testing
