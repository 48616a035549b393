#pragma once
// What a MSG_DAMAGE message says, read out of its argument in one place: the targets' handler,
// the shot ledger and the event log each take this record, none of them the payload's bytes.

#include <cstdint>
#include <cstring>
#include <optional>

#include "../../engine/messages.h"
#include "../../engine/world.h"

namespace sandbox {

struct DamageMessage {
  std::int32_t damage = 0;  // taken off the target's health; negative heals
  float impulse = 0;
  D3DXVECTOR3 origin{};
  D3DXVECTOR3 direction{};
  std::uint16_t damage_flags = 0;
  std::int32_t terminator = 0;
};

// The damage a message carries; none for any other message, or a damage message without its
// payload. Inline: the shot ledger reads every hit of a storm through it.
inline std::optional<DamageMessage> DamageOf(std::uint32_t message, vexMsgArg arg) {
  if (message != MSG_DAMAGE || arg == 0) return std::nullopt;
  DamageInfo info;  // the payload may lie anywhere: copied out, not read in place
  std::memcpy(&info, reinterpret_cast<const void*>(arg), sizeof info);
  DamageMessage damage;
  damage.damage = info.damage;
  damage.impulse = info.impulse;
  damage.origin = info.origin;
  damage.direction = info.direction;
  damage.damage_flags = info.damage_flags;
  damage.terminator = info.terminator;
  return damage;
}

}  // namespace sandbox
