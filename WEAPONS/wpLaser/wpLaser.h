#pragma once
// The laser weapon class and the beam it fires: a world entity whose process function
// routes every message to the class that fired it.

#include <cstddef>
#include <cstdint>

#include "../../_INCLUDE/weapon_class.h"
#include "../../engine/kernel.h"
#include "../../engine/world.h"
#include "fade_cells.h"
#include "fade_power.h"

class vexLaserClass;

// A beam's data block. On ILP32 it is the engine's 44-byte record.
struct laser_data {
  std::uint8_t spare;
  std::uint8_t pad[3];
  D3DXVECTOR3 velocity;
  std::int32_t elapsed;  // timer ticks lived
  std::uint32_t owner_id;
  float damage_scale;
  std::int32_t deflections_left;
  float intensity;
  vexLaserClass* laser_class;
  std::int32_t timer_channel;
};

static_assert(offsetof(laser_data, velocity) == 4 && offsetof(laser_data, elapsed) == 16);
static_assert(offsetof(laser_data, owner_id) == 20 && offsetof(laser_data, damage_scale) == 24);
static_assert(offsetof(laser_data, deflections_left) == 28 && offsetof(laser_data, intensity) == 32);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(laser_data) == 44);
static_assert(offsetof(laser_data, laser_class) == 36 && offsetof(laser_data, timer_channel) == 40);
#endif

// Entity header words of beams.
constexpr std::uint32_t BEAM_FLAGS_FIRED = 0x100000;
constexpr std::uint32_t BEAM_FLAGS_SPLIT = 0x80000;
constexpr std::uint32_t BEAM_FLAGS2 = 0x100000;
constexpr std::uint32_t BEAM_FLAGS2_NO_SLOWDOWN = 0x40000000;
constexpr std::uint32_t BEAM_ENTITY_KIND = 0x10000;
// Lifetime of a beam in timer ticks.
constexpr std::int32_t BEAM_LIFETIME = 5000;

// The console variable g_FlyEffects, registered when the library is loaded.
extern vexVariable* g_FlyEffectsVar;

// Process function of every beam entity.
std::int32_t BeamProc(zorEntityRef* entity, void* data, std::uint32_t message, vexMsgArg arg,
                      std::uint32_t aux);

// A beam's saved-game record: BEAM_SAVE_SIZE bytes at the stream cursor, which moves past it.
constexpr std::int32_t BEAM_SAVE_SIZE = 112;
void SaveBeamRecord(const zorEntityRef* entity, const laser_data* data, unsigned char** cursor);
void LoadBeamRecord(laser_data* data, unsigned char** cursor);

// A laser gun: beams with deflections, random deviation, splitting, dots and fly effects.
class WPL_EXPORT vexLaserClass : public vexWeaponClass {
 public:
  vexLaserClass();
  void* ScalarDeletingDestructor(unsigned flags) override;
  ~vexLaserClass();

  void AddRef() override;
  void Release() override;
  std::int32_t Create() override;
  void ParamChanged(vexParam* param) override;
  zorEntityRef* Fire(float* frame, std::uint32_t owner_id, float damage_scale) override;

  std::int32_t LaserProc(zorEntityRef* entity, laser_data* data, std::uint32_t message, vexMsgArg arg,
                         std::uint32_t aux);

  char fly_effect[256];
  vexFlyEffectClass* fly_effect_class;
  char shader[64];
  float thickness;
  float length;
  std::uint32_t color;
  void* shader_handle;
  char dot_shader[64];
  float dot_size;
  void* dot_shader_handle;
  std::int32_t deflects;
  float deflect_rnd;
  std::int32_t splitting;
  float pow_beam;
  float pow_dot;
  std::int32_t num_dots;
  std::int32_t alpha_beam;
  std::int32_t alpha_dot;
  std::int32_t prestep;
  std::int32_t shaders_created;

 private:
  bool holds_fly_effect_ref;  // fly_effect_class holds a reference taken by AddRef
  // The fades' powers for pow_beam and pow_dot, rebuilt when either changes.
  FadePowerTable beam_fade_power;
  FadePowerTable dot_fade_power;
  // Their colors by view factor, for the fades' color and alpha flags.
  FadeCells beam_fade_cells;
  FadeCells dot_fade_cells;

  // Exported like every member the engine names; inline, so that the flight's calls of it are
  // inlined all the same (flight.cpp keeps the out-of-line copy the export needs).
  WPL_EXPORT inline void RandomRotate(D3DXVECTOR3& v, const D3DXVECTOR3& normal, const D3DXVECTOR3& incoming);

  WPL_LOCAL void CreateShaders();
  WPL_LOCAL void UpdateBeam(zorEntityRef* entity, laser_data* data);
  WPL_LOCAL bool MakeSplitBeam(const zorEntityRef* parent, const laser_data* data,
                               const D3DXVECTOR3& deviated, const D3DXVECTOR3& normal);
  WPL_LOCAL void RenderBeam(const zorEntityRef* entity, const laser_data* data);
};
