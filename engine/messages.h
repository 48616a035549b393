#pragma once
// Entity message numbers and damage flags.

#include <cstdint>

enum : std::uint32_t {
  MSG_UPDATE = 1,
  MSG_RENDER = 2,
  MSG_DAMAGE = 3,
  MSG_SAVE = 21,
  MSG_LOAD = 22,
  MSG_SAVE_SIZE = 23,
  MSG_ADVANCE = 33,
  MSG_GET_TIMER = 67,
};

enum : std::uint16_t {
  DAMAGE_SPLASH = 1,
  DAMAGE_FLAME = 32,
};
