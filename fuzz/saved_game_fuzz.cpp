// The saved-game loader, on the built-in scene. The checksum is set right, so the fuzzer reaches
// what lies behind it. A refused file changes nothing in the world; an accepted one encodes to
// the same bytes and runs on for a few frames; no tracked block outlives a case.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../WEAPONS/wpLaser/wpLaser.h"
#include "../host/host_api.h"
#include "formats/builtin.h"
#include "formats/module_reader.h"
#include "formats/saved_game.h"
#include "formats/scene.h"
#include "fuzz_support.h"
#include "run/probe_beam.h"
#include "run/save_load.h"
#include "run/session.h"

namespace {

constexpr std::size_t kChecksumSize = 8;
constexpr int kFramesAfterLoad = 4;

struct Laser {
  Laser() {
    host::ResetAll();
    scene = sandbox::ParseScene(sandbox::kBuiltinScene, "built-in");
    laser = fuzz::NewLaser();
    fuzz::Require(sandbox::ReadModuleText(*laser, sandbox::kBuiltinModule, "built-in").Ok(),
                  "the built-in module reads");
    laser->AddRef();
    std::string error;
    fuzz::Require(sandbox::ProbeBeamKind(*laser, kind, error), "the laser's beams can be probed");
  }
  sandbox::Scene scene;
  vexLaserClass* laser = nullptr;
  sandbox::BeamKind kind;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Laser* fixture = new Laser;  // lives as long as the process, like the engine's class
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() > kChecksumSize) {
    const std::uint64_t sum = sandbox::Fnv1a64(bytes.data(), bytes.size() - kChecksumSize);
    std::memcpy(bytes.data() + bytes.size() - kChecksumSize, &sum, kChecksumSize);
  }
  sandbox::SavedGame game;
  std::string error;
  if (!sandbox::DecodeSavedGame(bytes, game, error)) {
    fuzz::Require(!error.empty(), "a refused saved game says why");
    return 0;
  }
  fuzz::Require(sandbox::EncodeSavedGame(game) == bytes, "a decoded saved game encodes to its bytes");

  const std::size_t blocks = host::LiveBlockCount();
  {
    sandbox::Session session(fixture->scene, *fixture->laser);
    session.Build();
    const std::size_t built = host::EntityCount();
    const std::uint64_t random_state = host::GetRandomState();
    if (!sandbox::RestoreSavedGame(game, fixture->kind, fixture->scene.frames, fixture->scene.entity_cap,
                                   session, nullptr, error)) {
      fuzz::Require(!error.empty(), "a refused saved game says why");
      fuzz::Require(host::EntityCount() == built, "a refused saved game adds no entity");
      fuzz::Require(host::GetRandomState() == random_state, "a refused saved game keeps the random state");
    } else {
      const int first = static_cast<int>(game.frame);
      const int last = std::min(fixture->scene.frames, first + kFramesAfterLoad);
      session.Run(first, last, nullptr);
    }
  }
  host::ResetWorld();
  fuzz::Require(host::LiveBlockCount() == blocks, "no tracked block outlives a case");
  return 0;
}
