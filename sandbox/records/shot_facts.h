#pragma once
// What each shot of a run did, and each target's damage window: the facts the summary's table of
// shots, the page and the figures read. Frames are the run's; times come from the one clock.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../../engine/world.h"

namespace sandbox {

// One reflection of one beam, seen at the end of its frame.
struct BeamReflection {
  int frame = 0;
  std::uint32_t beam = 0;
  std::uint32_t bounces = 0;  // the beam's with this one; a split beam starts with its parent's
  bool traced = false;        // the point and surface were found (they are not when the run asks none)
  D3DXVECTOR3 point{};
  D3DXVECTOR3 normal{};
  zorSurfaceInfo surface{};  // entity: what it reflected off, null for geometry
};

struct ShotTargetFacts {
  std::int64_t hits = 0;
  std::int64_t damage = 0;
};

struct ShotKill {
  std::size_t target = 0;  // in scene order
  int frame = 0;
};

struct ShotFacts {
  int number = 0;  // from 1, in firing order
  int frame = 0;
  bool made_beam = false;
  std::int64_t beams = 0;  // its beam and every beam split from it or from its splits
  std::uint32_t most_bounces = 0;
  int first_hit_frame = -1;              // -1: it hit no target
  std::vector<ShotTargetFacts> targets;  // per scene target
  std::vector<ShotKill> kills;
};

// One damage message a target took: the frame, the shot of the beam that sent it (its number
// from 1; 0: none known) and whether it was a splash.
struct TargetHit {
  int frame = -1;  // -1: none
  int shot = 0;
  bool splash = false;
  std::int64_t damage = 0;
};

// A target's damage from the frame of its first hit to the frame it was destroyed in, or on; and
// the hits that tell why a goal on it passed or failed.
struct TargetWindow {
  int first_hit_frame = -1;  // -1: never hit
  int kill_frame = -1;       // -1: not destroyed in the run
  std::int64_t damage = 0;   // of the window's frames
  TargetHit first_hit;       // the first hit of all
  TargetHit first_damage;    // the first hit that did damage
  TargetHit last_hit;        // the last hit of all
  TargetHit kill;            // the hit that brought its health to 0 or below first
};

// Whole damage per second over the window's frames, the first hit's to the kill's or last_frame,
// both counted whole; 0 for a target never hit.
std::int64_t DamagePerSecond(const TargetWindow& window, int last_frame, float time_per_frame);

struct ShotTable {
  std::vector<ShotFacts> shots;  // those fired in the run, in firing order
  std::vector<TargetWindow> targets;
  std::uint32_t most_bounces = 0;  // of any beam of the run
};

}  // namespace sandbox
