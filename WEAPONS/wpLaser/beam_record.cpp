// Each scalar is copied at its fixed offset in host byte order; the saved-game format is
// little-endian, so this assumes a little-endian host.

#include <bit>
#include <cstring>

#include "wpLaser.h"

static_assert(std::endian::native == std::endian::little, "saved-game records are little-endian");

namespace {

// Offsets in the record; from kData on it mirrors the first 36 bytes of laser_data.
constexpr std::size_t kClassId = 0;
constexpr std::size_t kFrame = 4;
constexpr std::size_t kData = 68;
constexpr std::size_t kSpare = kData + 0;
constexpr std::size_t kVelocity = kData + 4;
constexpr std::size_t kElapsed = kData + 16;
constexpr std::size_t kOwnerId = kData + 20;
constexpr std::size_t kDamageScale = kData + 24;
constexpr std::size_t kDeflectionsLeft = kData + 28;
constexpr std::size_t kIntensity = kData + 32;

template <typename T>
void Put(unsigned char* record, std::size_t offset, const T& value) {
  std::memcpy(record + offset, &value, sizeof value);
}

template <typename T>
void Get(const unsigned char* record, std::size_t offset, T& value) {
  std::memcpy(&value, record + offset, sizeof value);
}

void PutVector(unsigned char* record, std::size_t offset, const D3DXVECTOR3& v) {
  Put(record, offset, v.x);
  Put(record, offset + 4, v.y);
  Put(record, offset + 8, v.z);
}

void GetVector(const unsigned char* record, std::size_t offset, D3DXVECTOR3& v) {
  Get(record, offset, v.x);
  Get(record, offset + 4, v.y);
  Get(record, offset + 8, v.z);
}

}  // namespace

// Bytes 69-71 and 104-111 keep what the stream held.
void SaveBeamRecord(const zorEntityRef* entity, const laser_data* data, unsigned char** cursor) {
  if (cursor == nullptr || *cursor == nullptr || data == nullptr || entity == nullptr) return;
  unsigned char* record = *cursor;

  Put(record, kClassId, data->laser_class->GetClassID());
  // A frame whose rows all sit at the position; row 3 is the point (w 1).
  for (std::size_t row = 0; row < 4; ++row) {
    PutVector(record, kFrame + row * 16, entity->position);
    Put(record, kFrame + row * 16 + 12, row == 3 ? 1.0f : 0.0f);
  }

  Put(record, kSpare, data->spare);
  PutVector(record, kVelocity, data->velocity);
  Put(record, kElapsed, data->elapsed);
  Put(record, kOwnerId, data->owner_id);
  Put(record, kDamageScale, data->damage_scale);
  Put(record, kDeflectionsLeft, data->deflections_left);
  Put(record, kIntensity, data->intensity);

  *cursor += BEAM_SAVE_SIZE;
}

// The class id and frame are the engine's; the beam keeps its class, channel and position.
void LoadBeamRecord(laser_data* data, unsigned char** cursor) {
  if (cursor == nullptr || *cursor == nullptr || data == nullptr) return;
  const unsigned char* record = *cursor;

  Get(record, kSpare, data->spare);
  GetVector(record, kVelocity, data->velocity);
  Get(record, kElapsed, data->elapsed);
  Get(record, kOwnerId, data->owner_id);
  Get(record, kDamageScale, data->damage_scale);
  Get(record, kDeflectionsLeft, data->deflections_left);
  Get(record, kIntensity, data->intensity);

  *cursor += BEAM_SAVE_SIZE;
}
