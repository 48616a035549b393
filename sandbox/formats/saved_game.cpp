// The file is little-endian throughout: magic, version, header, targets, beams, then an FNV-1a
// checksum over everything before it. One list of fields (GameFields) is walked by the writer,
// the reader and the sizer, so encode and decode cannot drift apart.

#include "formats/saved_game.h"

#include <cstring>

namespace sandbox {
namespace {

// Turns a SavedGame into bytes and back through one walk: GameFields names the fields in order and
// hands each to an Io object, which is the Writer that appends, the Reader that copies out or the
// Sizer that adds up widths. Encoding writes magic and version, walks the game, then appends a
// hash of all that. Decoding checks size, magic, version and checksum before it uses a count from
// the body. The caller's game is assigned only after the whole walk has succeeded, so a failed
// load leaves it as it was.
constexpr char kMagic[8] = {'W', 'P', 'L', 'G', 'A', 'M', 'E', '\0'};
// Decoding accepts this value alone, so a change to the fields, their widths or their order needs
// a new number.
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kChecksumSize = 8;
// A beam's record is small; anything this large is a damaged count.
constexpr std::uint32_t kMaxRecordSize = 4096;

// The order of the calls is the file layout, and each width is that of the member's type: 4 + 4 +
// 8 + 4 = 20 bytes a target. Passing members one by one keeps struct padding out of the file.
template <typename Io, typename Target>
bool TargetFields(Io& io, Target& t, std::size_t) {
  io.Field(t.id);
  io.Field(t.health);
  io.Field(t.damage_taken);
  io.Field(t.hits);
  return true;
}

template <typename Io, typename Beam>
bool BeamFields(Io& io, Beam& b, std::size_t index) {
  io.Field(b.id);
  io.Field(b.flags);
  io.Field(b.flags2);
  io.Field(b.position.x);
  io.Field(b.position.y);
  io.Field(b.position.z);
  io.Field(b.fly_effect);
  // The one step of a beam that can fail, so its result is the beam's and stops the list.
  return io.Record(b.record, index);
}

// Everything between the version and the checksum.
template <typename Io, typename Game>
bool GameFields(Io& io, Game& g) {
  io.Field(g.frame);
  io.Field(g.random_state);
  io.Field(g.scene_fingerprint);
  io.Field(g.next_entity_id);
  // The && leaves the beams unread once the targets failed, which keeps the first error message.
  return io.List(g.targets, "target", [](auto& each, auto& t, std::size_t i) {
    return TargetFields(each, t, i);
  }) && io.List(g.beams, "beam", [](auto& each, auto& b, std::size_t i) { return BeamFields(each, b, i); });
}

// Counts the bytes a walk would write: fixed fields, counts, no records.
class Sizer {
 public:
  template <typename T>
  void Field(const T&) {
    size_ += sizeof(T);
  }
  bool Record(const std::vector<unsigned char>&, std::size_t) {
    size_ += sizeof(std::uint32_t);
    return true;
  }
  template <typename Item, typename Walk>
  bool List(const std::vector<Item>&, const char*, const Walk&) {
    // The walk is not called: a list counts as empty here, and ItemSize gives the bytes of one
    // item.
    size_ += sizeof(std::uint32_t);
    return true;
  }
  std::size_t Size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// Bytes of one list item when its records are empty.
template <typename Item, typename Walk>
std::size_t ItemSize(const Walk& walk) {
  Sizer sizer;
  Item item{};
  walk(sizer, item, 0);
  return sizer.Size();
}

class Writer {
 public:
  template <typename T>
  void Field(const T& value) {
    PutBytes(&value, sizeof value);
  }
  bool Record(const std::vector<unsigned char>& record, std::size_t) {
    Field(static_cast<std::uint32_t>(record.size()));
    PutBytes(record.data(), record.size());
    return true;
  }
  template <typename Item, typename Walk>
  bool List(const std::vector<Item>& items, const char*, const Walk& walk) {
    Field(static_cast<std::uint32_t>(items.size()));
    for (const Item& item : items) walk(*this, item, 0);
    return true;
  }
  void PutBytes(const void* data, std::size_t size) { out_.append(static_cast<const char*>(data), size); }
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

// Reads up to end; a field past it stays as it was, and the count and record checks say so.
class Reader {
 public:
  Reader(const std::string& bytes, std::size_t begin, std::size_t end, std::string& error)
      : bytes_(bytes), end_(end), pos_(begin), error_(error) {}
  template <typename T>
  bool Field(T& value) {
    if (Left() < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool Record(std::vector<unsigned char>& record, std::size_t index) {
    std::uint32_t size = 0;
    if (!Field(size) || size > kMaxRecordSize || Left() < size) {
      error_ = "beam " + std::to_string(index) + ": record does not fit the file";
      return false;
    }
    record.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + size));
    pos_ += size;
    return true;
  }
  template <typename Item, typename Walk>
  bool List(std::vector<Item>& items, const char* what, const Walk& walk) {
    std::uint32_t count = 0;
    // Dividing what is left avoids a product that could overflow, and refuses a damaged count
    // before resize allocates for it. With 50 bytes left, 50 / 20 allows 2 targets, so a count of
    // 3 fails.
    if (!Field(count) || count > Left() / ItemSize<Item>(walk)) {
      error_ = std::string(what) + " count does not fit the file";
      return false;
    }
    items.resize(count);
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!walk(*this, items[i], i)) return false;
    }
    return true;
  }
  // Cannot wrap below zero, since pos_ moves only after a check that the bytes are there.
  std::size_t Left() const { return end_ - pos_; }

 private:
  const std::string& bytes_;
  std::size_t end_;
  std::size_t pos_;
  std::string& error_;
};

// The smallest file: no targets, no beams.
std::size_t EmptyFileSize() {
  Sizer sizer;
  const SavedGame empty;
  GameFields(sizer, empty);
  return sizeof kMagic + sizeof kVersion + sizer.Size() + kChecksumSize;
}

}  // namespace

// Passing an earlier result as hash continues it over a further block; a size of 0 returns hash
// unchanged.
std::uint64_t Fnv1a64(const void* bytes, std::size_t size, std::uint64_t hash) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string EncodeSavedGame(const SavedGame& game) {
  Writer w;
  w.PutBytes(kMagic, sizeof kMagic);
  w.Field(kVersion);
  GameFields(w, game);
  // The argument is computed before Field appends it, so the hash covers everything but itself.
  w.Field(Fnv1a64(w.Bytes().data(), w.Bytes().size()));
  return std::move(w.Bytes());
}

bool DecodeSavedGame(const std::string& bytes, SavedGame& game, std::string& error) {
  // The least is 8 + 4 + 32 + 8 = 52 bytes, which also keeps the fixed offsets below inside the
  // string.
  if (bytes.size() < EmptyFileSize()) {
    error = "too short to be a saved game (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a laser-sandbox saved game (bad magic)";
    return false;
  }
  const std::size_t body = bytes.size() - kChecksumSize;
  Reader r(bytes, sizeof kMagic, body, error);
  std::uint32_t version = 0;
  r.Field(version);
  // Tested ahead of the checksum, so a file of another version is reported as that and not as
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
  if (!GameFields(r, g)) return false;
  // Counts smaller than the data let the walk succeed early; the bytes it did not reach show up
  // here.
  if (r.Left() != 0) {
    error = std::to_string(r.Left()) + " unexpected bytes after the last beam";
    return false;
  }
  game = std::move(g);
  return true;
}

}  // namespace sandbox
