#pragma once
// The draw calls the engine keeps of a frame, packed: each call a record of a small header and
// only the fields that differ from the previous call of its kind, in fixed-size blocks that stay
// for reuse after a clear. Read back, every call is bit for bit the one added.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "../engine/export.h"
#include "../engine/vecmath.h"

namespace host {

enum class DrawKind : std::uint8_t { Beam, Sprite };
// The narrow fields last, so a record holds no padding but its tail.
struct DrawCall {
  const void* shader;
  D3DXVECTOR3 start;  // beam start, or the sprite's position
  D3DXVECTOR3 end;    // beam end; unused for sprites
  float width;        // beam width, or sprite size
  float length;       // beam length argument; sprite rotation
  std::uint32_t color;
  float sprite_scale;
  std::uint32_t entity_id;  // entity being rendered when the call was made, 0 outside a dispatch
  DrawKind kind;
  std::uint8_t sprite_flags;
};

// A record's layout (draw_list.cpp describes it): its header bits, and the 4-byte words of
// DrawList::Fields each field starts at.
namespace draw_record {
constexpr std::uint32_t kSpriteBit = 1u << 0;
constexpr std::uint32_t kShaderBit = 1u << 1;
constexpr int kStartBit = 2, kEndBit = 3, kWidthBit = 4, kLengthBit = 5, kColorBit = 6, kScaleBit = 7;
constexpr int kEntityBit = 8;
constexpr int kFlagsBit = 9;
constexpr int kStartWord = 0, kEndWord = 3, kWidthWord = 6, kLengthWord = 7, kColorWord = 8, kScaleWord = 9;
}  // namespace draw_record

class ENGINE_API DrawList {
 public:
  // The 4-byte fields from start to sprite_scale, in that order, as stored.
  static constexpr int kWords = 10;
  // Fields of one kind's previous call, against which the next of that kind is written.
  struct Fields {
    const void* shader = nullptr;
    std::uint32_t words[kWords] = {};
    std::uint8_t sprite_flags = 0;
  };

  // Reads the list from the front; each call is decoded when the iterator reaches it.
  class ENGINE_API Iterator {
   public:
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;  // its calls are values, not references
    using value_type = DrawCall;
    using difference_type = std::ptrdiff_t;
    using reference = DrawCall;
    using pointer = void;

    Iterator() = default;
    DrawCall operator*() const;
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    friend class DrawList;
    Iterator(const DrawList* list, std::size_t index);
    void Decode();

    const DrawList* list_ = nullptr;
    std::size_t index_ = 0;  // of the call decoded; the list's size at the end
    std::size_t chunk_ = 0;  // where the next record starts
    std::size_t offset_ = 0;
    Fields last_[2];
    std::uint32_t entity_id_ = 0;
    DrawKind kind_ = DrawKind::Beam;
  };

  // Bytes of the longest record, the room a block keeps for the next one.
  static constexpr std::size_t kMaxRecordBytes = 2 + 1 + sizeof(void*) + kWords * 4 + 4 + 1;

  DrawList() = default;
  DrawList(std::initializer_list<DrawCall> calls);
  DrawList(const DrawList& other);
  DrawList& operator=(const DrawList& other);
  DrawList(DrawList&& other) noexcept;
  DrawList& operator=(DrawList&& other) noexcept;
  ~DrawList() = default;

  void Add(const DrawCall& call);
  // The calls the engine's draw entry points make, from their arguments: the records Add makes of
  // the same calls, without a whole call built first. The fields a kind leaves unused are zero.
  // Inline: the fields that differ from call to call are written here, the rest on the general path.
  void AddBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width, float length,
               std::uint32_t color, std::uint32_t entity_id);
  void AddSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color, float rotation,
                 std::uint8_t flags, float scale, std::uint32_t entity_id);
  // Empties the list and keeps its blocks for the calls added next. Inline.
  void Clear();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size_); }
  // The call added last; the list must not be empty.
  DrawCall back() const;
  std::vector<DrawCall> ToVector() const;
  // Heap bytes the list holds: its blocks, used or kept, and its tables.
  std::size_t HeapBytes() const;

 private:
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };
  struct CallWords;
  std::byte* NextChunk();
  // Any call, every field against the previous call of its kind.
  WPL_LOCAL void Append(DrawKind kind, const void* shader, const CallWords& words, std::uint32_t entity_id,
                        std::uint8_t sprite_flags);
  // AddBeam and AddSprite for a call the inline writers leave to the general path.
  void AppendBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width, float length,
                  std::uint32_t color, std::uint32_t entity_id);
  void AppendSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color, float rotation,
                    std::uint8_t flags, float scale, std::uint32_t entity_id);
  // Clear for a list with no block open, or more than one used.
  void ClearBlocks();
  // Bytes of block index in use.
  std::size_t Used(std::size_t index) const;
  void Swap(DrawList& other) noexcept;

  std::vector<Chunk> chunks_;
  std::size_t current_ = 0;  // the block written to; those after it are kept empty
  // Where the next record of the current block starts, and the first start at which the longest
  // record would not fit; both null when no block is open for writing.
  std::byte* cursor_ = nullptr;
  std::byte* limit_ = nullptr;
  std::vector<const void*> shaders_;  // a stored shader is its index here, while there is room
  std::size_t size_ = 0;
  Fields last_[2];                  // by kind
  std::uint32_t entity_id_ = 0;     // of the call added last, of either kind
  DrawKind kind_ = DrawKind::Beam;  // of the call added last
  // The shader of each kind the first records are written against: that of the last call of the
  // kind before the last clear. Their other fields are written against zero.
  const void* first_shader_[2] = {nullptr, nullptr};
};

namespace draw_record {
inline std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}
inline std::uintptr_t Address(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}
// Words written whatever they hold, the write position moved past them when stored is 1.
template <typename... Words>
[[gnu::always_inline]] inline void PutEach(std::byte*& out, std::uint32_t stored, Words... words) {
  std::byte* at = out;
  ((std::memcpy(at, &words, sizeof(std::uint32_t)), at += sizeof(std::uint32_t)), ...);
  out += stored * (sizeof...(Words) * sizeof(std::uint32_t));
}
}  // namespace draw_record

// The fields a frame's calls change from one to the next are written in a few groups, each
// stored whole when any of its fields differs from the previous call of the kind: a beam's ends
// always, its width and length, its color and entity; a sprite's position always, its size,
// color, scale and entity. Every group is written whatever it holds and the write position moved
// past those stored (a frame's calls differ in no order a branch would learn). A call that differs
// in any other field, or that needs a new block, takes the general path. Each member is read
// before the record's bytes are written and set after.
inline void DrawList::AddBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width,
                              float length, std::uint32_t color, std::uint32_t entity_id) {
  using namespace draw_record;
  const std::uint32_t wide = Bits(width), along = Bits(length);
  std::uint32_t* const w = last_[0].words;
  // A beam's seldom changed fields: its shader, and the sprites' fields it leaves zero.
  const std::uintptr_t seldom =
      (Address(shader) ^ Address(last_[0].shader)) | w[kScaleWord] | last_[0].sprite_flags;
  std::byte* const record = cursor_;
  if (seldom != 0 || !(record < limit_)) [[unlikely]] {
    AppendBeam(shader, start, end, width, length, color, entity_id);
    return;
  }
  const std::uint32_t sized = ((wide ^ w[kWidthWord]) | (along ^ w[kLengthWord])) != 0 ? 1u : 0u;
  const std::uint32_t seen = ((color ^ w[kColorWord]) | (entity_id ^ entity_id_)) != 0 ? 1u : 0u;
  const std::size_t count = size_ + 1;
  constexpr std::uint32_t kEnds = 1u << kStartBit | 1u << kEndBit;
  constexpr std::uint32_t kSize = 1u << kWidthBit | 1u << kLengthBit;
  constexpr std::uint32_t kSeen = 1u << kColorBit | 1u << kEntityBit;
  const auto header = static_cast<std::uint16_t>(kEnds | sized * kSize | seen * kSeen);
  std::byte* out = record + 2;
  PutEach(out, 1, Bits(start.x), Bits(start.y), Bits(start.z), Bits(end.x), Bits(end.y), Bits(end.z));
  PutEach(out, sized, wide, along);
  PutEach(out, seen, color, entity_id);
  std::memcpy(record, &header, sizeof header);
  cursor_ = out;
  w[0] = Bits(start.x);
  w[1] = Bits(start.y);
  w[2] = Bits(start.z);
  w[3] = Bits(end.x);
  w[4] = Bits(end.y);
  w[5] = Bits(end.z);
  w[kWidthWord] = wide;
  w[kLengthWord] = along;
  w[kColorWord] = color;
  entity_id_ = entity_id;
  kind_ = DrawKind::Beam;
  size_ = count;
}

inline void DrawList::AddSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color,
                                float rotation, std::uint8_t flags, float scale, std::uint32_t entity_id) {
  using namespace draw_record;
  const std::uint32_t sized = Bits(size), scaled = Bits(scale);
  std::uint32_t* const w = last_[1].words;
  // A sprite's seldom changed fields: its shader, rotation and flags, and the end it leaves zero.
  const std::uintptr_t seldom = (Address(shader) ^ Address(last_[1].shader)) | w[3] | w[4] | w[5] |
                                (Bits(rotation) ^ w[kLengthWord]) |
                                static_cast<std::uint32_t>(flags ^ last_[1].sprite_flags);
  std::byte* const record = cursor_;
  if (seldom != 0 || !(record < limit_)) [[unlikely]] {
    AppendSprite(shader, position, size, color, rotation, flags, scale, entity_id);
    return;
  }
  const std::uint32_t seen = ((sized ^ w[kWidthWord]) | (color ^ w[kColorWord]) | (scaled ^ w[kScaleWord]) |
                              (entity_id ^ entity_id_)) != 0
                                 ? 1u
                                 : 0u;
  const std::size_t count = size_ + 1;
  constexpr std::uint32_t kSeen = 1u << kWidthBit | 1u << kColorBit | 1u << kScaleBit | 1u << kEntityBit;
  const auto header = static_cast<std::uint16_t>(kSpriteBit | 1u << kStartBit | seen * kSeen);
  std::byte* out = record + 2;
  PutEach(out, 1, Bits(position.x), Bits(position.y), Bits(position.z));
  PutEach(out, seen, sized, color, scaled, entity_id);
  std::memcpy(record, &header, sizeof header);
  cursor_ = out;
  w[0] = Bits(position.x);
  w[1] = Bits(position.y);
  w[2] = Bits(position.z);
  w[kWidthWord] = sized;
  w[kColorWord] = color;
  w[kScaleWord] = scaled;
  entity_id_ = entity_id;
  kind_ = DrawKind::Sprite;
  size_ = count;
}

inline void DrawList::Clear() {
  if (current_ != 0 || cursor_ == nullptr) [[unlikely]] {
    ClearBlocks();
  } else {
    cursor_ = chunks_.front().bytes.get();
  }
  shaders_.clear();
  size_ = 0;
  // The shaders stay: a frame's first calls are most often of the last frame's shaders.
  first_shader_[0] = last_[0].shader;
  first_shader_[1] = last_[1].shader;
  std::memset(last_[0].words, 0, sizeof last_[0].words);
  std::memset(last_[1].words, 0, sizeof last_[1].words);
  last_[0].sprite_flags = 0;
  last_[1].sprite_flags = 0;
  entity_id_ = 0;
  kind_ = DrawKind::Beam;
}

}  // namespace host
