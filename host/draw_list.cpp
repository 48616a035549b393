// Record layout: a 2-byte header, then the fields it marks stored, in header bit order.
//   bit 0  the kind (0 beam, 1 sprite)
//   bit 1  shader: a 1-byte index into the list's shader table, or kShaderEscape and the
//          pointer's bytes once the table is full
//   bit 2  start, 12 bytes
//   bit 3  end, 12 bytes
//   bit 4  width, bit 5 length, bit 6 color, bit 7 sprite_scale: 4 bytes each
//   bit 8  entity id, 4 bytes; unmarked, the previous call's of either kind
//   bit 9  sprite flags, 1 byte
// Any other field unmarked is that of the previous call of the same kind, or zero for the first.
// A record never spans two blocks.

#include "draw_list.h"

#include <bit>
#include <cstring>
#include <utility>

namespace host {
namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::uint32_t kSpriteBit = 1u << 0;
constexpr std::uint32_t kShaderBit = 1u << 1;
constexpr int kEntityBit = 8;
constexpr int kFlagsBit = 9;
// The fields of 4-byte words, in order: their first word, their words and their header bit.
struct WordField {
  int first;
  int count;
  int bit;
};
constexpr WordField kStart{0, 3, 2}, kEnd{3, 3, 3}, kWidth{6, 1, 4}, kLength{7, 1, 5}, kColor{8, 1, 6},
    kScale{9, 1, 7};
constexpr std::uint8_t kShaderEscape = 0xFF;
constexpr std::size_t kShaderTableSize = kShaderEscape;  // indices 0 to 254
constexpr std::size_t kMaxRecordBytes =
    2 + 1 + sizeof(void*) + DrawList::kWords * sizeof(std::uint32_t) + sizeof(std::uint32_t) + 1;

int KindIndex(DrawKind kind) {
  return kind == DrawKind::Sprite ? 1 : 0;
}

// Field by field, each a load of the width it was stored with.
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

// Room for the longest record in the next block: a kept one, or a new one.
std::byte* DrawList::NextChunk() {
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

// The field's words are written whatever they hold, and the write position moves past them when
// they differ from the previous call's: there is room for the longest record, and a frame's calls
// differ in no order a branch would learn.
template <const WordField& kField>
void PutField(std::byte*& out, std::uint32_t& header, const std::uint32_t (&words)[DrawList::kWords],
              std::uint32_t (&last)[DrawList::kWords]) {
  std::uint32_t differs = 0;
  for (int i = kField.first; i < kField.first + kField.count; ++i) differs |= words[i] ^ last[i];
  const std::uint32_t stored = differs != 0 ? 1u : 0u;
  std::memcpy(out, &words[kField.first], kField.count * sizeof(std::uint32_t));
  std::memcpy(&last[kField.first], &words[kField.first], kField.count * sizeof(std::uint32_t));
  out += stored * kField.count * sizeof(std::uint32_t);
  header |= stored << kField.bit;
}

// Inlined into each caller, so the words its caller has just stored are read back as stored, or
// never stored at all.
[[gnu::always_inline]] inline void DrawList::Append(DrawKind kind, const void* shader,
                                                    const std::uint32_t (&words)[kWords],
                                                    std::uint32_t entity_id, std::uint8_t sprite_flags) {
  std::byte* start = nullptr;
  if (!chunks_.empty() && chunks_[current_].capacity - chunks_[current_].used >= kMaxRecordBytes) {
    start = chunks_[current_].bytes.get() + chunks_[current_].used;
  } else {
    start = NextChunk();
  }
  std::byte* out = start + 2;
  Fields& last = last_[KindIndex(kind)];
  std::uint32_t header = kind == DrawKind::Sprite ? kSpriteBit : 0;

  if (shader != last.shader) {
    header |= kShaderBit;
    std::size_t index = 0;
    while (index < shaders_.size() && shaders_[index] != shader) ++index;
    if (index == shaders_.size() && index < kShaderTableSize) shaders_.push_back(shader);
    if (index < shaders_.size()) {
      out = Put(out, static_cast<std::uint8_t>(index));
    } else {
      out = Put(out, kShaderEscape);
      out = Put(out, shader);
    }
    last.shader = shader;
  }
  PutField<kStart>(out, header, words, last.words);
  PutField<kEnd>(out, header, words, last.words);
  PutField<kWidth>(out, header, words, last.words);
  PutField<kLength>(out, header, words, last.words);
  PutField<kColor>(out, header, words, last.words);
  PutField<kScale>(out, header, words, last.words);
  const std::uint32_t entity_differs = entity_id != entity_id_ ? 1u : 0u;
  std::memcpy(out, &entity_id, sizeof entity_id);
  out += entity_differs * sizeof entity_id;
  header |= entity_differs << kEntityBit;
  entity_id_ = entity_id;
  const std::uint32_t flags_differ = sprite_flags != last.sprite_flags ? 1u : 0u;
  *out = static_cast<std::byte>(sprite_flags);
  out += flags_differ;
  header |= flags_differ << kFlagsBit;
  last.sprite_flags = sprite_flags;

  Put(start, static_cast<std::uint16_t>(header));
  chunks_[current_].used += static_cast<std::size_t>(out - start);
  kind_ = kind;
  ++size_;
}

void DrawList::Add(const DrawCall& call) {
  std::uint32_t words[kWords];
  Words(call, words);
  Append(call.kind, call.shader, words, call.entity_id, call.sprite_flags);
}

void DrawList::AddBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width, float length,
                       std::uint32_t color, std::uint32_t entity_id) {
  const std::uint32_t words[kWords] = {std::bit_cast<std::uint32_t>(start.x),
                                       std::bit_cast<std::uint32_t>(start.y),
                                       std::bit_cast<std::uint32_t>(start.z),
                                       std::bit_cast<std::uint32_t>(end.x),
                                       std::bit_cast<std::uint32_t>(end.y),
                                       std::bit_cast<std::uint32_t>(end.z),
                                       std::bit_cast<std::uint32_t>(width),
                                       std::bit_cast<std::uint32_t>(length),
                                       color,
                                       0u};
  Append(DrawKind::Beam, shader, words, entity_id, 0);
}

void DrawList::AddSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color,
                         float rotation, std::uint8_t flags, float scale, std::uint32_t entity_id) {
  const std::uint32_t words[kWords] = {std::bit_cast<std::uint32_t>(position.x),
                                       std::bit_cast<std::uint32_t>(position.y),
                                       std::bit_cast<std::uint32_t>(position.z),
                                       0u,
                                       0u,
                                       0u,
                                       std::bit_cast<std::uint32_t>(size),
                                       std::bit_cast<std::uint32_t>(rotation),
                                       color,
                                       std::bit_cast<std::uint32_t>(scale)};
  Append(DrawKind::Sprite, shader, words, entity_id, flags);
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
  for (const WordField& field : {kStart, kEnd, kWidth, kLength, kColor, kScale}) {
    if ((header & (1u << field.bit)) == 0) continue;
    std::memcpy(&last.words[field.first], in, field.count * sizeof(std::uint32_t));
    in += field.count * sizeof(std::uint32_t);
  }
  if ((header & (1u << kEntityBit)) != 0) in = Take(in, entity_id_);
  if ((header & (1u << kFlagsBit)) != 0) in = Take(in, last.sprite_flags);
  offset_ += static_cast<std::size_t>(in - start);
}

}  // namespace host
