#include "run/probe_beam.h"

#include "../../_INCLUDE/weapon_class.h"
#include "../../engine/messages.h"
#include "../../host/host_api.h"
#include "run/laser_beams.h"

namespace sandbox {

// The engine knows the process function of every entity class it saves. Ours learns the laser's
// the only way a plug-in offers it: from a beam the class fires itself, in a world that is
// emptied again before the scene is built, so the probe leaves no trace in the run.
bool ProbeBeamKind(vexWeaponClass& weapon, BeamKind& kind, std::string& error) {
  host::ResetWorld();
  const std::uint64_t random_state = host::GetRandomState();
  const vexVariable* fly_effects = host::FindVar("g_FlyEffects");
  const std::int32_t fly_effects_value = fly_effects != nullptr ? fly_effects->int_value : 1;
  host::SetVarInt("g_FlyEffects", 0);

  float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  zorEntityRef* beam = weapon.Fire(frame, 0, 1.0f);
  if (beam != nullptr) {
    kind.proc = beam->proc;
    kind.laser_class = BeamClass(beam);
    kind.save_size = zorWorld_SendMessage(beam, MSG_SAVE_SIZE, 0, 0);
    kind.deflections = DeflectionsLeft(beam);
  }
  host::SetVarInt("g_FlyEffects", fly_effects_value);
  host::SetRandomState(random_state);
  host::ResetWorld();
  if (beam == nullptr || kind.proc == nullptr) {
    error = "the weapon fired no probe beam, so its beams cannot be re-created";
    return false;
  }
  if (kind.save_size < static_cast<std::int32_t>(RecordBytesRead())) {
    error = "the weapon's beams answer MSG_SAVE_SIZE with " + std::to_string(kind.save_size) +
            ", too small for a beam record";
    return false;
  }
  return true;
}

}  // namespace sandbox
