// Record layout: a 2-byte header, then the fields it marks stored, in header bit order.
//   bit 0      the kind (0 beam, 1 sprite)
//   bit 1      shader: a 1-byte index into the list's shader table, or kShaderEscape and the
//              pointer's bytes once the table is full
//   bits 2-11  start.x .. sprite_scale, 4 bytes each
//   bit 12     entity id, 4 bytes; unmarked, the previous call's of either kind
//   bit 13     sprite flags, 1 byte
// Any other field unmarked is that of the previous call of the same kind, or zero for the first.
// A record never spans two blocks.

#include "draw_list.h"

#include <bit>
#include <cstring>
#include <utility>

namespace host {
namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::uint16_t kSpriteBit = 1u << 0;
constexpr std::uint16_t kShaderBit = 1u << 1;
constexpr int kFirstWordBit = 2;
constexpr std::uint16_t kEntityBit = 1u << 12;
constexpr std::uint16_t kFlagsBit = 1u << 13;
constexpr std::uint8_t kShaderEscape = 0xFF;
constexpr std::size_t kShaderTableSize = kShaderEscape;  // indices 0 to 254
constexpr std::size_t kMaxRecordBytes =
    2 + 1 + sizeof(void*) + DrawList::kWords * sizeof(std::uint32_t) + sizeof(std::uint32_t) + 1;

int KindIndex(DrawKind kind) {
  return kind == DrawKind::Sprite ? 1 : 0;
}

// Field by field, each a load of its own width: the caller has most often just stored them.
void Words(const DrawCall& call, std::uint32_t (&words)[DrawList::kWords]) {
  words[0] = std::bit_cast<std::uint32_t>(call.start.x);
  words[1] = std::bit_cast<std::uint32_t>(call.start.y);
  words[2] = std::bit_cast<std::uint32_t>(call.start.z);
  words[3] = std::bit_cast<std::uint32_t>(call.end.x);
  words[4] = std::bit_cast<std::uint32_t>(call.end.y);
  words[5] = std::bit_cast<std::uint32_t>(call.end.z);
  words[6] = std::bit_cast<std::uint32_t>(call.width);
  words[7] = std::bit_cast<std::uint32_t>(call.length);
  words[8] = call.color;
  words[9] = std::bit_cast<std::uint32_t>(call.sprite_scale);
}

DrawCall Call(const DrawList::Fields& fields, DrawKind kind, std::uint32_t entity_id) {
  DrawCall call{};
  call.shader = fields.shader;
  call.start.x = std::bit_cast<float>(fields.words[0]);
  call.start.y = std::bit_cast<float>(fields.words[1]);
  call.start.z = std::bit_cast<float>(fields.words[2]);
  call.end.x = std::bit_cast<float>(fields.words[3]);
  call.end.y = std::bit_cast<float>(fields.words[4]);
  call.end.z = std::bit_cast<float>(fields.words[5]);
  call.width = std::bit_cast<float>(fields.words[6]);
  call.length = std::bit_cast<float>(fields.words[7]);
  call.color = fields.words[8];
  call.sprite_scale = std::bit_cast<float>(fields.words[9]);
  call.entity_id = entity_id;
  call.kind = kind;
  call.sprite_flags = fields.sprite_flags;
  return call;
}

template <typename T>
std::byte* Put(std::byte* out, const T& value) {
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

template <typename T>
const std::byte* Take(const std::byte* in, T& value) {
  std::memcpy(&value, in, sizeof value);
  return in + sizeof value;
}
}  // namespace

DrawList::DrawList(std::initializer_list<DrawCall> calls) {
  for (const DrawCall& call : calls) Add(call);
}

DrawList::DrawList(const DrawList& other)
    : current_(0),
      shaders_(other.shaders_),
      size_(other.size_),
      entity_id_(other.entity_id_),
      kind_(other.kind_) {
  last_[0] = other.last_[0];
  last_[1] = other.last_[1];
  // Only the blocks in use, each of the bytes it holds: a copy is mostly read, not added to.
  for (const Chunk& chunk : other.chunks_) {
    if (chunk.used == 0) break;
    Chunk copy;
    copy.bytes = std::make_unique_for_overwrite<std::byte[]>(chunk.used);
    std::memcpy(copy.bytes.get(), chunk.bytes.get(), chunk.used);
    copy.capacity = chunk.used;
    copy.used = chunk.used;
    chunks_.push_back(std::move(copy));
  }
  if (!chunks_.empty()) current_ = chunks_.size() - 1;
}

DrawList& DrawList::operator=(const DrawList& other) {
  if (this != &other) {
    DrawList copy(other);
    Swap(copy);
  }
  return *this;
}

DrawList::DrawList(DrawList&& other) noexcept {
  Swap(other);
}

DrawList& DrawList::operator=(DrawList&& other) noexcept {
  if (this != &other) {
    DrawList taken(std::move(other));
    Swap(taken);
  }
  return *this;
}

void DrawList::Swap(DrawList& other) noexcept {
  std::swap(chunks_, other.chunks_);
  std::swap(current_, other.current_);
  std::swap(shaders_, other.shaders_);
  std::swap(size_, other.size_);
  std::swap(last_, other.last_);
  std::swap(entity_id_, other.entity_id_);
  std::swap(kind_, other.kind_);
}

void DrawList::Clear() {
  for (Chunk& chunk : chunks_) chunk.used = 0;
  current_ = 0;
  shaders_.clear();
  size_ = 0;
  last_[0] = Fields{};
  last_[1] = Fields{};
  entity_id_ = 0;
  kind_ = DrawKind::Beam;
}

// Room for the longest record, in the block written to or the next.
std::byte* DrawList::Reserve() {
  if (!chunks_.empty() && chunks_[current_].capacity - chunks_[current_].used >= kMaxRecordBytes) {
    return chunks_[current_].bytes.get() + chunks_[current_].used;
  }
  if (!chunks_.empty() && chunks_[current_].used != 0) ++current_;
  if (current_ == chunks_.size()) chunks_.emplace_back();
  Chunk& chunk = chunks_[current_];
  if (chunk.capacity < kMaxRecordBytes) {  // a new block, or a copy's block too small to add to
    chunk.bytes = std::make_unique_for_overwrite<std::byte[]>(kChunkBytes);
    chunk.capacity = kChunkBytes;
  }
  chunk.used = 0;
  return chunk.bytes.get();
}

void DrawList::Add(const DrawCall& call) {
  std::byte* const start = Reserve();
  std::byte* out = start + 2;
  Fields& last = last_[KindIndex(call.kind)];
  std::uint16_t header = call.kind == DrawKind::Sprite ? kSpriteBit : 0;

  if (call.shader != last.shader) {
    header |= kShaderBit;
    std::size_t index = 0;
    while (index < shaders_.size() && shaders_[index] != call.shader) ++index;
    if (index == shaders_.size() && index < kShaderTableSize) shaders_.push_back(call.shader);
    if (index < shaders_.size()) {
      out = Put(out, static_cast<std::uint8_t>(index));
    } else {
      out = Put(out, kShaderEscape);
      out = Put(out, call.shader);
    }
    last.shader = call.shader;
  }
  std::uint32_t words[kWords];
  Words(call, words);
  for (int i = 0; i < kWords; ++i) {
    if (words[i] == last.words[i]) continue;
    header |= static_cast<std::uint16_t>(1u << (kFirstWordBit + i));
    out = Put(out, words[i]);
    last.words[i] = words[i];
  }
  if (call.entity_id != entity_id_) {
    header |= kEntityBit;
    out = Put(out, call.entity_id);
    entity_id_ = call.entity_id;
  }
  if (call.sprite_flags != last.sprite_flags) {
    header |= kFlagsBit;
    out = Put(out, call.sprite_flags);
    last.sprite_flags = call.sprite_flags;
  }
  Put(start, header);
  chunks_[current_].used += static_cast<std::size_t>(out - start);
  kind_ = call.kind;
  ++size_;
}

DrawCall DrawList::back() const {
  return Call(last_[KindIndex(kind_)], kind_, entity_id_);
}

std::vector<DrawCall> DrawList::ToVector() const {
  std::vector<DrawCall> calls;
  calls.reserve(size_);
  for (const DrawCall& call : *this) calls.push_back(call);
  return calls;
}

std::size_t DrawList::HeapBytes() const {
  std::size_t bytes = chunks_.capacity() * sizeof(Chunk) + shaders_.capacity() * sizeof(const void*);
  for (const Chunk& chunk : chunks_) bytes += chunk.capacity;
  return bytes;
}

DrawList::Iterator::Iterator(const DrawList* list, std::size_t index) : list_(list), index_(index) {
  if (index_ < list_->size_) Decode();
}

DrawCall DrawList::Iterator::operator*() const {
  return Call(last_[KindIndex(kind_)], kind_, entity_id_);
}

DrawList::Iterator& DrawList::Iterator::operator++() {
  if (++index_ < list_->size_) Decode();
  return *this;
}

void DrawList::Iterator::Decode() {
  while (offset_ == list_->chunks_[chunk_].used) {
    ++chunk_;
    offset_ = 0;
  }
  const std::byte* const start = list_->chunks_[chunk_].bytes.get() + offset_;
  const std::byte* in = start;
  std::uint16_t header = 0;
  in = Take(in, header);
  kind_ = (header & kSpriteBit) != 0 ? DrawKind::Sprite : DrawKind::Beam;
  Fields& last = last_[KindIndex(kind_)];
  if ((header & kShaderBit) != 0) {
    std::uint8_t index = 0;
    in = Take(in, index);
    if (index == kShaderEscape) {
      in = Take(in, last.shader);
    } else {
      last.shader = list_->shaders_[index];
    }
  }
  for (int i = 0; i < kWords; ++i) {
    if ((header & (1u << (kFirstWordBit + i))) != 0) in = Take(in, last.words[i]);
  }
  if ((header & kEntityBit) != 0) in = Take(in, entity_id_);
  if ((header & kFlagsBit) != 0) in = Take(in, last.sprite_flags);
  offset_ += static_cast<std::size_t>(in - start);
}

}  // namespace host
