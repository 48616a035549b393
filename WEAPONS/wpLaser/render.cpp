// Drawing a beam: one segment through its position and a row of dots, faded by the view angle.

#include <cmath>

#include "../../engine/shader.h"
#include "../../engine/world.h"
#include "color.h"
#include "fast_math.h"
#include "wpLaser.h"

namespace {

// More dots than this on one beam would only stall the frame: a module file asking for two
// billion must not hang the game.
constexpr std::int32_t kMaxDots = 4096;

}  // namespace

void vexLaserClass::RenderBeam(const zorEntityRef* entity, const laser_data* data) {
  if (data->elapsed < prestep) return;
  if (shaders_created == 0) CreateShaders();

  D3DXVECTOR3 camera{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 view_dir{0.0f, 0.0f, 0.0f};  // filled by the engine, not needed here
  zorWorld_GetClientCamera(&camera, &view_dir);

  const D3DXVECTOR3& p = entity->position;
  const float intensity = data->intensity;
  D3DXVECTOR3 d = data->velocity;
  FastNormalize(d);  // the table's rsqrt(0) is finite: a resting beam gives d = 0, not NaN
  const D3DXVECTOR3 h{d.x * 0.5f * length * intensity, d.y * 0.5f * length * intensity,
                      d.z * 0.5f * length * intensity};
  D3DXVECTOR3 sight{p.x - camera.x, p.y - camera.y, p.z - camera.z};
  FastNormalize(sight);
  // The view factor and its powers stay in double; only the fades passed on become floats.
  const double f = std::fabs(static_cast<double>(sight.x) * d.x + static_cast<double>(sight.y) * d.y +
                             static_cast<double>(sight.z) * d.z);

  D3DXVECTOR3 start{p.x - h.x, p.y - h.y, p.z - h.z};
  D3DXVECTOR3 end{p.x + h.x, p.y + h.y, p.z + h.z};

  std::uint32_t beam_color = color;
  std::uint32_t dot_color = color;
  if (dot_shader_handle != nullptr) {
    beam_color = beam_fade_cells.Fade(color, 1.0 - f, pow_beam, beam_fade_power, alpha_beam != 0);
    dot_color = dot_fade_cells.Fade(color, f, pow_dot, dot_fade_power, alpha_dot != 0);
  }

  zorShader_DrawBeam(shader_handle, &start, &end, thickness * intensity, length, beam_color);
  if (dot_shader_handle == nullptr) return;

  const std::int32_t n = num_dots < kMaxDots ? num_dots : kMaxDots;
  if (n <= 0) return;
  const float size = dot_size * intensity;
  float step = 0.5f;  // n = 1 never uses it
  if (n > 1) {
    const float spacing = 1.0f / static_cast<float>(n - 1);  // never not-a-number, so no fmin
    step = spacing < 0.5f ? spacing : 0.5f;
  }
  const float offset = n == 1 ? 0.0f : -0.5f;
  for (std::int32_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) * step + offset;
    D3DXVECTOR3 dot{p.x + 2.0f * k * h.x, p.y + 2.0f * k * h.y, p.z + 2.0f * k * h.z};
    zorShader_DrawSprite(dot_shader_handle, &dot, size, dot_color, 0.0f, 0, 1.0f);
  }
}
