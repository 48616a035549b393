#pragma once
// Layout of a beam's saved-game record: byte offsets of its fields. The beam writes and reads
// the record; the engine, which owns the class id and the frame, reads it to re-create a beam.

#include <cstddef>

namespace beam_record {

constexpr std::size_t kClassId = 0;
constexpr std::size_t kFrame = 4;  // four rows of four floats, all at the beam's position
constexpr std::size_t kFrameRow = 16;
constexpr std::size_t kPosition = kFrame + 3 * kFrameRow;  // row 3, the point
// From kData on the record mirrors the first 36 bytes of laser_data.
constexpr std::size_t kData = 68;
constexpr std::size_t kSpare = kData + 0;
constexpr std::size_t kVelocity = kData + 4;
constexpr std::size_t kElapsed = kData + 16;
constexpr std::size_t kOwnerId = kData + 20;
constexpr std::size_t kDamageScale = kData + 24;
constexpr std::size_t kDeflectionsLeft = kData + 28;
constexpr std::size_t kIntensity = kData + 32;

}  // namespace beam_record
