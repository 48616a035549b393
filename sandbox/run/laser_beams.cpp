/*
 * Gives access to a beam in two forms: the live data block of its entity and the bytes of its
 * saved record. The live accessors cast the block without checking its kind, so callers must pass
 * a beam. To re-create one, CreateBeamEntity comes first and AttachBeam then fills in the block it
 * made.
 */
#include "run/laser_beams.h"

#include <algorithm>
#include <cstring>

#include "../../WEAPONS/wpLaser/beam_record.h"
#include "../../WEAPONS/wpLaser/wpLaser.h"

namespace sandbox {
namespace {

laser_data* BeamData(zorEntityRef* beam) {
  return static_cast<laser_data*>(zorWorld_GetEntityData(beam));
}

// Copies the bytes because the offset need not be aligned for T. There is no bounds check: the
// record must hold at least RecordBytesRead() bytes.
template <typename T>
T RecordField(const std::vector<unsigned char>& record, std::size_t offset) {
  T value;
  std::memcpy(&value, record.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::int32_t DeflectionsLeft(zorEntityRef* beam) {
  return BeamData(beam)->deflections_left;
}

const std::int32_t* DeflectionsCount(const void* beam_data) {
  // Points into the block itself, so later changes to the count show through it.
  return &static_cast<const laser_data*>(beam_data)->deflections_left;
}

void* BeamClass(zorEntityRef* beam) {
  return BeamData(beam)->laser_class;
}

D3DXVECTOR3 BeamVelocity(const void* beam_data) {
  return static_cast<const laser_data*>(beam_data)->velocity;
}

std::int32_t BeamTimerChannel(const void* beam_data) {
  return static_cast<const laser_data*>(beam_data)->timer_channel;
}

zorEntityRef* CreateBeamEntity() {
  return zorWorld_CreateEntity(BEAM_ENTITY_KIND, static_cast<std::int32_t>(sizeof(laser_data)), 0);
}

void AttachBeam(zorEntityRef* beam, void* laser_class, std::int32_t timer_channel) {
  laser_data* data = BeamData(beam);
  data->laser_class = static_cast<vexLaserClass*>(laser_class);
  data->timer_channel = timer_channel;
}

std::size_t RecordBytesRead() {
  // Takes the larger of the two fields' ends, so it holds whichever comes last in the record.
  return std::max(beam_record::kPosition + sizeof(D3DXVECTOR3),
                  beam_record::kOwnerId + sizeof(std::uint32_t));
}

D3DXVECTOR3 RecordPosition(const std::vector<unsigned char>& record) {
  return {RecordField<float>(record, beam_record::kPosition),
          RecordField<float>(record, beam_record::kPosition + 4),
          RecordField<float>(record, beam_record::kPosition + 8)};
}

std::uint32_t RecordOwner(const std::vector<unsigned char>& record) {
  return RecordField<std::uint32_t>(record, beam_record::kOwnerId);
}

}  // namespace sandbox
