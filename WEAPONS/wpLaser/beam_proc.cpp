/*
 * Routes engine messages to a beam: the free callback finds the class object through the beam's
 * data block and passes the message to its handler, which picks the update, drawing or record
 * routine.
 */
#include "../../engine/messages.h"
#include "wpLaser.h"

std::int32_t BeamProc(zorEntityRef* entity, void* data, std::uint32_t message, vexMsgArg arg,
                      std::uint32_t aux) {
  auto* beam = static_cast<laser_data*>(data);
  // The saved record does not hold laser_class, so it must be set before any message arrives,
  // MSG_LOAD included.
  return beam->laser_class->LaserProc(entity, beam, message, arg, aux);
}

std::int32_t vexLaserClass::LaserProc(zorEntityRef* entity, laser_data* data, std::uint32_t message,
                                      vexMsgArg arg, std::uint32_t /*aux*/) {
  switch (message) {
    case MSG_UPDATE:
      UpdateBeam(entity, data);
      return 0;
    case MSG_RENDER:
      RenderBeam(entity, data);
      return 0;
    case MSG_SAVE:
      // arg is the address of the stream cursor, which saving moves on by BEAM_SAVE_SIZE.
      SaveBeamRecord(entity, data, reinterpret_cast<unsigned char**>(arg));
      return 0;
    case MSG_LOAD:
      LoadBeamRecord(data, reinterpret_cast<unsigned char**>(arg));
      return 0;
    case MSG_SAVE_SIZE:
      return BEAM_SAVE_SIZE;
    case MSG_ADVANCE: {
      // Moves without collision and without ageing the beam.
      const float dt = vexTimer_GetDeltaTime(data->timer_channel);
      entity->position.x += data->velocity.x * dt;
      entity->position.y += data->velocity.y * dt;
      entity->position.z += data->velocity.z * dt;
      return 0;
    }
    default:
      return 0;
  }
}
