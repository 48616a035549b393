// Each scalar is copied at its fixed offset in host byte order; the saved-game format is
// little-endian, so this assumes a little-endian host.

#include "beam_record.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "wpLaser.h"

static_assert(std::endian::native == std::endian::little, "saved-game records are little-endian");
static_assert(sizeof(D3DXVECTOR3) == 12 && std::is_trivially_copyable_v<D3DXVECTOR3>);
static_assert(beam_record::kIntensity + 4 <= BEAM_SAVE_SIZE);

namespace {

using namespace beam_record;

template <typename T>
void Put(unsigned char* record, std::size_t offset, const T& value) {
  std::memcpy(record + offset, &value, sizeof value);
}

template <typename T>
void Get(const unsigned char* record, std::size_t offset, T& value) {
  std::memcpy(&value, record + offset, sizeof value);
}

// The laser_data fields the record keeps: one list, walked by save and by load.
template <typename Data, typename Copy>
void DataFields(Data& data, Copy copy) {
  copy(kSpare, data.spare);
  copy(kVelocity, data.velocity);
  copy(kElapsed, data.elapsed);
  copy(kOwnerId, data.owner_id);
  copy(kDamageScale, data.damage_scale);
  copy(kDeflectionsLeft, data.deflections_left);
  copy(kIntensity, data.intensity);
}

}  // namespace

// Bytes 69-71 and 104-111 keep what the stream held.
void SaveBeamRecord(const zorEntityRef* entity, const laser_data* data, unsigned char** cursor) {
  if (cursor == nullptr || *cursor == nullptr || data == nullptr || entity == nullptr) return;
  unsigned char* record = *cursor;

  Put(record, kClassId, data->laser_class->GetClassID());
  // A frame whose rows all sit at the position; row 3 is the point (w 1).
  for (std::size_t row = 0; row < 4; ++row) {
    Put(record, kFrame + row * kFrameRow, entity->position);
    Put(record, kFrame + row * kFrameRow + 12, row == 3 ? 1.0f : 0.0f);
  }
  DataFields(*data, [record](std::size_t offset, const auto& value) { Put(record, offset, value); });

  *cursor += BEAM_SAVE_SIZE;
}

// The class id and frame are the engine's; the beam keeps its class, channel and position.
void LoadBeamRecord(laser_data* data, unsigned char** cursor) {
  if (cursor == nullptr || *cursor == nullptr || data == nullptr) return;
  const unsigned char* record = *cursor;

  DataFields(*data, [record](std::size_t offset, auto& value) { Get(record, offset, value); });

  *cursor += BEAM_SAVE_SIZE;
}
