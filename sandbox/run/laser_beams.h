#pragma once
// The sandbox's one door to the laser plug-in's beams: what it reads of a beam's data block
// and of the record a beam saves. Every other sandbox file sees beams as engine entities.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../../engine/world.h"

namespace sandbox {

// Deflections the beam has left.
std::int32_t DeflectionsLeft(zorEntityRef* beam);
// Where a beam keeps that count in its data block (zorWorld_GetEntityData): read through it
// while the beam lives.
const std::int32_t* DeflectionsCount(const void* beam_data);
// The class object the beam points at.
void* BeamClass(zorEntityRef* beam);
// The beam's velocity and the timer channel its frames are timed by, from its data block.
D3DXVECTOR3 BeamVelocity(const void* beam_data);
std::int32_t BeamTimerChannel(const void* beam_data);

// A new entity of the beams' kind with a data block of their size; null when the world has none.
zorEntityRef* CreateBeamEntity();
// What the engine sets in a re-created beam's data block before MSG_LOAD: its class and the
// timer channel of its shooter.
void AttachBeam(zorEntityRef* beam, void* laser_class, std::int32_t timer_channel);

// The least record size that holds every field read below.
std::size_t RecordBytesRead();
// The beam's position, row 3 of the saved frame. The record holds RecordBytesRead() bytes or more.
D3DXVECTOR3 RecordPosition(const std::vector<unsigned char>& record);
// Entity id of the beam's shooter.
std::uint32_t RecordOwner(const std::vector<unsigned char>& record);

}  // namespace sandbox
