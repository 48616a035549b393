// The file is little-endian throughout: magic, version, header, targets, beams, then an FNV-1a
// checksum over everything before it.

#include "saved_game.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "../_INCLUDE/weapon_class.h"
#include "../engine/messages.h"
#include "../host/host_api.h"
#include "fly_effect_trail.h"
#include "laser_beams.h"
#include "run.h"

namespace sandbox {
namespace {

constexpr char kMagic[8] = {'W', 'P', 'L', 'G', 'A', 'M', 'E', '\0'};
constexpr std::uint32_t kVersion = 1;
// Magic, version, frame, random state, scene fingerprint and next entity id: 36 bytes. The sizes
// here are written out by hand and must follow the Put calls in EncodeSavedGame, since
// DecodeSavedGame bounds its counts with them.
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 8 + 4;
constexpr std::size_t kTargetSize = 4 + 4 + 8 + 4;
// Seven 4-byte fields and the record's length, 32 bytes; the record itself follows and varies in
// size.
constexpr std::size_t kBeamHeaderSize = 4 * 7 + 4;
constexpr std::size_t kChecksumSize = 8;
// A beam's record is small; anything this large is a damaged count.
constexpr std::uint32_t kMaxRecordSize = 4096;

// Appends values as their raw bytes in memory, so the file's byte order is that of the machine and
// each field's width is that of its static type. Changing a field's type therefore changes the
// format.
class Writer {
 public:
  template <typename T>
  void Put(T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(reinterpret_cast<const char*>(bytes), sizeof(T));
  }
  void PutBytes(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

// Reads the same raw bytes back, up to a given end. A read that does not fit returns false and
// moves nothing, so the value keeps what it had. The string is held by reference and must outlive
// the reader.
class Reader {
 public:
  Reader(const std::string& bytes, std::size_t end) : bytes_(bytes), end_(end) {}
  template <typename T>
  bool Get(T& value) {
    // pos_ never passes end_, so this subtraction cannot wrap, whereas pos_ plus a huge size
    // could.
    if (end_ - pos_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetBytes(std::vector<unsigned char>& out, std::size_t size) {
    if (end_ - pos_ < size) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + size));
    pos_ += size;
    return true;
  }
  std::size_t Left() const { return end_ - pos_; }

 private:
  const std::string& bytes_;
  std::size_t end_;
  std::size_t pos_ = 0;
};

bool Finite(const D3DXVECTOR3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Passing an earlier result as hash continues it over further bytes. The product wraps modulo 2^64
// by design, and the order of xor before multiply matters: a change to either makes existing files
// fail their checksum.
std::uint64_t Fnv1a64(const void* bytes, std::size_t size, std::uint64_t hash) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

SavedGame CaptureSavedGame(Session& session, const FlyEffectTrail* trail, int frame,
                           std::uint64_t scene_fingerprint) {
  SavedGame game;
  game.frame = static_cast<std::uint32_t>(frame);
  game.random_state = host::GetRandomState();
  game.scene_fingerprint = scene_fingerprint;
  game.next_entity_id = session.NextEntityId();
  for (const TargetState& t : session.World().Targets()) {
    game.targets.push_back({t.id, t.health, t.damage_taken, t.hits});
  }
  session.SetMuted(true);
  // Whatever is not a scene entity is saved as a beam. The walk's order becomes the file's order,
  // and Validate accepts only increasing ids.
  for (zorEntityRef* entity : host::Entities()) {
    const std::uint32_t id = host::EntityId(entity);
    if (session.World().IsSceneEntity(id)) continue;
    SavedBeam beam;
    beam.id = id;
    beam.flags = entity->flags;
    beam.flags2 = entity->flags2;
    beam.position = entity->position;
    if (trail != nullptr) {
      const auto found = trail->Paths().find(id);
      // Set only while the beam's path is still alive, so that RestoreSavedGame starts an effect
      // just for beams that had one running.
      beam.fly_effect = (found != trail->Paths().end() && found->second.alive) ? 1 : 0;
    }
    // Saving takes two messages: the first asks for the size, the second fills a buffer of that
    // size. A size of zero or less leaves the record empty and skips the second message.
    const std::int32_t size = zorWorld_SendMessage(entity, MSG_SAVE_SIZE, 0, 0);
    beam.record.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
    // The handler gets the address of this pointer and may advance it, so it is a separate
    // variable and not the record's own.
    unsigned char* cursor = beam.record.data();
    if (!beam.record.empty()) zorWorld_SendMessage(entity, MSG_SAVE, reinterpret_cast<vexMsgArg>(&cursor), 0);
    game.beams.push_back(std::move(beam));
  }
  session.SetMuted(false);
  return game;
}

// The order of these calls is the file format. DecodeSavedGame reads the fields in the same order,
// so both must change together, along with kVersion.
std::string EncodeSavedGame(const SavedGame& game) {
  Writer w;
  w.PutBytes(kMagic, sizeof kMagic);
  w.Put(kVersion);
  w.Put(game.frame);
  w.Put(game.random_state);
  w.Put(game.scene_fingerprint);
  w.Put(game.next_entity_id);
  // Counts are narrowed to 32 bits so that their width in the file does not depend on size_t.
  w.Put(static_cast<std::uint32_t>(game.targets.size()));
  for (const SavedTarget& t : game.targets) {
    w.Put(t.id);
    w.Put(t.health);
    w.Put(t.damage_taken);
    w.Put(t.hits);
  }
  w.Put(static_cast<std::uint32_t>(game.beams.size()));
  for (const SavedBeam& b : game.beams) {
    w.Put(b.id);
    w.Put(b.flags);
    w.Put(b.flags2);
    w.Put(b.position.x);
    w.Put(b.position.y);
    w.Put(b.position.z);
    w.Put(b.fly_effect);
    w.Put(static_cast<std::uint32_t>(b.record.size()));
    w.PutBytes(b.record.data(), b.record.size());
  }
  // The hash is computed before Put appends it, so it covers all earlier bytes and not itself.
  w.Put(Fnv1a64(w.Bytes().data(), w.Bytes().size()));
  // Bytes returns a reference, so without the move the whole string would be copied.
  return std::move(w.Bytes());
}

// Checks go from the cheapest to the most detailed, and the result is built in a local copy, so on
// failure the caller's game is untouched and error holds the reason.
bool DecodeSavedGame(const std::string& bytes, SavedGame& game, std::string& error) {
  // The smallest file is 36 bytes of header, 8 for the two zero counts and 8 of checksum: 52
  // bytes. The header reads below go unchecked because of this.
  if (bytes.size() < kHeaderSize + 8 + kChecksumSize) {
    error = "too short to be a saved game (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a laser-sandbox saved game (bad magic)";
    return false;
  }
  // The reader stops where the checksum starts, so those 8 bytes can never be taken for beam data.
  const std::size_t body = bytes.size() - kChecksumSize;
  Reader r(bytes, body);
  char magic[8];
  std::uint32_t version = 0;
  for (char& c : magic) r.Get(c);
  r.Get(version);
  // Tested before the checksum, so a file of another version is reported as such and not as
  // damaged.
  if (version != kVersion) {
    error = "saved game version " + std::to_string(version) + " is not supported (expected " +
            std::to_string(kVersion) + ")";
    return false;
  }
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body, sizeof stored);
  if (stored != Fnv1a64(bytes.data(), body)) {
    error = "checksum mismatch: the file is damaged or cut short";
    return false;
  }
  SavedGame g;
  std::uint32_t count = 0;
  r.Get(g.frame);
  r.Get(g.random_state);
  r.Get(g.scene_fingerprint);
  r.Get(g.next_entity_id);
  // Bounding the count before resize keeps a bad one from asking for huge memory, and dividing
  // avoids an overflowing product. With 100 bytes left, at most 5 targets of 20 bytes pass.
  if (!r.Get(count) || count > r.Left() / kTargetSize) {
    error = "target count does not fit the file";
    return false;
  }
  g.targets.resize(count);
  for (SavedTarget& t : g.targets) {
    r.Get(t.id);
    r.Get(t.health);
    r.Get(t.damage_taken);
    r.Get(t.hits);
  }
  // This bounds only the fixed parts; the records need room as well, so each beam is checked again
  // in the loop.
  if (!r.Get(count) || count > r.Left() / kBeamHeaderSize) {
    error = "beam count does not fit the file";
    return false;
  }
  g.beams.resize(count);
  for (std::size_t i = 0; i < g.beams.size(); ++i) {
    SavedBeam& b = g.beams[i];
    std::uint32_t size = 0;
    r.Get(b.id);
    r.Get(b.flags);
    r.Get(b.flags2);
    r.Get(b.position.x);
    r.Get(b.position.y);
    r.Get(b.position.z);
    r.Get(b.fly_effect);
    // The reads above need no check of their own: if one of them runs short, fewer than 4 bytes
    // are left and reading size fails too.
    if (!r.Get(size) || size > kMaxRecordSize || !r.GetBytes(b.record, size)) {
      error = "beam " + std::to_string(i) + ": record does not fit the file";
      return false;
    }
  }
  // Both counts must use up the body exactly; leftover bytes mean they do not describe this file.
  if (r.Left() != 0) {
    error = std::to_string(r.Left()) + " unexpected bytes after the last beam";
    return false;
  }
  game = std::move(g);
  return true;
}

// Truncates the file on opening, so a failed write does not leave the earlier contents in place.
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer and records a failure in the stream, so the single test below
  // covers opening, writing and flushing.
  file.close();
  if (!file) {
    error = path + ": cannot write the file";
    return false;
  }
  return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the file";
    return false;
  }
  // Stream buffer iterators copy the bytes as they are, without skipping whitespace. An empty file
  // gives an empty string and counts as read.
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  return true;
}

// The engine knows the process function of every entity class it saves. Ours learns the laser's
// the only way a plug-in offers it: from a beam the class fires itself, in a world that is
// emptied again before the scene is built, so the probe leaves no trace in the run.
bool ProbeBeamKind(vexWeaponClass& weapon, BeamKind& kind, std::string& error) {
  host::ResetWorld();
  // Firing may draw random numbers, so the state is put back afterwards and the run starts from
  // the same one as without a probe.
  const std::uint64_t random_state = host::GetRandomState();
  const vexVariable* fly_effects = host::FindVar("g_FlyEffects");
  // The fallback of 1 is what gets set afterwards if the variable was not found.
  const std::int32_t fly_effects_value = fly_effects != nullptr ? fly_effects->int_value : 1;
  host::SetVarInt("g_FlyEffects", 0);

  // An identity matrix: the probe is fired from the origin, unrotated.
  float frame[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  zorEntityRef* beam = weapon.Fire(frame, 0, 1.0f);
  if (beam != nullptr) {
    // All that is needed from the beam is read here, because ResetWorld below empties the world;
    // after that the pointer is only compared with null.
    kind.proc = beam->proc;
    kind.laser_class = BeamClass(beam);
    kind.save_size = zorWorld_SendMessage(beam, MSG_SAVE_SIZE, 0, 0);
  }
  host::SetVarInt("g_FlyEffects", fly_effects_value);
  host::SetRandomState(random_state);
  host::ResetWorld();
  if (beam == nullptr || kind.proc == nullptr) {
    error = "the weapon fired no probe beam, so its beams cannot be re-created";
    return false;
  }
  // RecordPosition and RecordOwner work on the saved bytes, so a shorter record could not supply
  // what they read. The signed comparison turns down negative sizes as well.
  if (kind.save_size < static_cast<std::int32_t>(RecordBytesRead())) {
    error = "the weapon's beams answer MSG_SAVE_SIZE with " + std::to_string(kind.save_size) +
            ", too small for a beam record";
    return false;
  }
  return true;
}

namespace {

// Runs before RestoreSavedGame changes the world, so a file rejected here leaves nothing to undo.
// Later steps rely on it for matching target order, increasing beam ids and record sizes.
bool Validate(const SavedGame& game, const BeamKind& kind, int scene_frames, std::size_t entity_cap,
              const Session& session, std::string& error) {
  // A frame equal to scene_frames passes: that game was saved after the last frame.
  if (game.frame > static_cast<std::uint32_t>(scene_frames)) {
    error = "saved at frame " + std::to_string(game.frame) + ", past the scene's " +
            std::to_string(scene_frames) + " frames";
    return false;
  }
  const auto& targets = session.World().Targets();
  if (game.targets.size() != targets.size()) {
    error = "the saved game has " + std::to_string(game.targets.size()) + " targets, the scene " +
            std::to_string(targets.size());
    return false;
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (game.targets[i].id != targets[i].id) {
      error = "target " + std::to_string(i) + " has entity id " + std::to_string(game.targets[i].id) +
              " in the saved game, " + std::to_string(targets[i].id) + " in the scene";
      return false;
    }
  }
  // The scene's entities are already in the world and count against the cap along with the beams.
  if (host::EntityCount() + game.beams.size() > entity_cap) {
    error = std::to_string(game.beams.size()) + " beams do not fit the entity cap of " +
            std::to_string(entity_cap);
    return false;
  }
  // A plausible file claims no more ids than a run of its frames can use up: the shots fired,
  // and splits of at most a few entity caps per frame.
  const auto& shots = session.GetScene().shots;
  const auto fired = std::count_if(shots.begin(), shots.end(), [&game](const Shot& shot) {
    return shot.frame < static_cast<int>(game.frame);
  });
  // With a last scene id of 5, 3 shots fired, frame 10 and a cap of 100, the bound is 5 + 1 + 3 +
  // 11 * 4 * 100 = 4409. The sum is made in 64 bits and then limited to below the largest 32-bit
  // id.
  const std::uint64_t most_ids =
      std::min<std::uint64_t>(session.World().LastSceneId() + 1 + static_cast<std::uint64_t>(fired) +
                                  (std::uint64_t{game.frame} + 1) * 4 * entity_cap,
                              UINT32_MAX - 1);
  if (game.next_entity_id > most_ids) {
    error = "next entity id " + std::to_string(game.next_entity_id) + " is more than " +
            std::to_string(game.frame) + " frames can use";
    return false;
  }
  // Starting from the last scene id keeps beams clear of the scene's own ids, and the strict
  // comparison also rejects duplicates. With scene ids up to 5 and a next id of 9, beams 6 and 8
  // pass, while 8 followed by 6 does not.
  std::uint32_t last_id = session.World().LastSceneId();
  for (std::size_t i = 0; i < game.beams.size(); ++i) {
    const SavedBeam& b = game.beams[i];
    const std::string which = "beam " + std::to_string(i) + ": ";
    if (b.id <= last_id || b.id >= game.next_entity_id) {
      error = which + "entity id " + std::to_string(b.id) + " out of order";
      return false;
    }
    last_id = b.id;
    // The size must match exactly, since the beam class loads the record in its own layout.
    if (b.record.size() != static_cast<std::size_t>(kind.save_size)) {
      error = which + "record of " + std::to_string(b.record.size()) + " bytes, the class's beams save " +
              std::to_string(kind.save_size);
      return false;
    }
    if (!Finite(RecordPosition(b.record))) {
      error = which + "position is not a finite point";
      return false;
    }
  }
  return true;
}

// A new beam-sized entity with exactly this id, as the world that saved the game numbered it.
zorEntityRef* CreateWithId(std::uint32_t id) {
  host::SetNextEntityId(id);
  zorEntityRef* entity = CreateBeamEntity();
  if (entity == nullptr) return nullptr;
  // The world may have numbered the entity differently; a beam under another id would not match
  // the saved game, so it is destroyed and reported as a failure.
  if (host::EntityId(entity) == id) return entity;
  zorWorld_DestroyEntity(entity);
  return nullptr;
}

}  // namespace

// Works in two stages: first all beams are created and loaded, then the session, trail, targets
// and random state take over the saved values. A beam that cannot be made ends the first stage,
// and those made before it are destroyed.
bool RestoreSavedGame(const SavedGame& game, const BeamKind& kind, int scene_frames, std::size_t entity_cap,
                      Session& session, FlyEffectTrail* trail, std::string& error) {
  if (!Validate(game, kind, scene_frames, entity_cap, session, error)) return false;

  session.SetMuted(true);
  std::vector<zorEntityRef*> made;
  bool ok = true;
  for (const SavedBeam& b : game.beams) {
    zorEntityRef* entity = CreateWithId(b.id);
    if (entity == nullptr) {
      error = "the world could not re-create beam " + std::to_string(b.id);
      ok = false;
      break;
    }
    entity->flags = b.flags;
    entity->flags2 = b.flags2;
    entity->proc = kind.proc;
    // Taken from the record, whose position Validate has found finite, and not from the beam's
    // separate position field.
    entity->position = RecordPosition(b.record);
    AttachBeam(entity, kind.laser_class, session.World().ChannelOf(RecordOwner(b.record)));
    // The load message gets a writable pointer, so it works on a copy and the const game stays
    // unchanged.
    std::vector<unsigned char> record = b.record;
    unsigned char* cursor = record.data();
    zorWorld_SendMessage(entity, MSG_LOAD, reinterpret_cast<vexMsgArg>(&cursor), 0);
    made.push_back(entity);
  }
  // Each CreateWithId moves the id counter, so the saved value can be set only after the last one.
  // The next entity then gets the number it would have had in the saved run.
  if (ok) host::SetNextEntityId(game.next_entity_id);
  session.SetMuted(false);
  if (!ok) {
    for (zorEntityRef* entity : made) zorWorld_DestroyEntity(entity);
    return false;
  }

  // made has one entry per saved beam, in the same order, so one index serves both. Adoption waits
  // until all beams exist, so a failure never leaves the session with adopted beams that are gone.
  for (std::size_t i = 0; i < made.size(); ++i) {
    session.AdoptBeam(made[i]);
    if (trail != nullptr && game.beams[i].fly_effect != 0) trail->CreateFlyEffect(made[i]);
  }
  auto& targets = session.World().Targets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // Matching by index is enough, as Validate has compared the number of targets and each id.
    targets[i].health = game.targets[i].health;
    targets[i].damage_taken = game.targets[i].damage_taken;
    targets[i].hits = game.targets[i].hits;
  }
  // Set last, so that random numbers drawn by the steps above cannot shift the restored sequence.
  host::SetRandomState(game.random_state);
  return true;
}

}  // namespace sandbox
