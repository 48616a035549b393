// Record layout: a 2-byte header, then the fields it marks stored, in header bit order.
//   bit 0  the kind (0 beam, 1 sprite)
//   bit 1  shader: a 1-byte index into the list's shader table, or kShaderEscape and the
//          pointer's bytes once the table is full
//   bit 2  start, 12 bytes
//   bit 3  end, 12 bytes
//   bit 4  width, bit 5 length, bit 6 color, bit 7 sprite_scale: 4 bytes each
//   bit 8  entity id, 4 bytes; unmarked, the previous call's of either kind
//   bit 9  sprite flags, 1 byte
// Any other field unmarked is that of the previous call of the same kind, or zero for the first
// after a clear, except its shader: that of the last call of the kind before the clear.
// A record never spans two blocks.

#include "draw_list.h"

#include <bit>
#include <cstring>
#include <utility>

namespace host {
namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
using namespace draw_record;
// The fields of 4-byte words, in order: their first word, their words and their header bit.
struct WordField {
  int first;
  int count;
  int bit;
};
constexpr WordField kStart{kStartWord, 3, kStartBit}, kEnd{kEndWord, 3, kEndBit},
    kWidth{kWidthWord, 1, kWidthBit}, kLength{kLengthWord, 1, kLengthBit}, kColor{kColorWord, 1, kColorBit},
    kScale{kScaleWord, 1, kScaleBit};
constexpr std::uint8_t kShaderEscape = 0xFF;
constexpr std::size_t kShaderTableSize = kShaderEscape;  // indices 0 to 254

int KindIndex(DrawKind kind) {
  return kind == DrawKind::Sprite ? 1 : 0;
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
  first_shader_[0] = other.first_shader_[0];
  first_shader_[1] = other.first_shader_[1];
  // Only the blocks in use, each of the bytes it holds: a copy is mostly read, not added to.
  for (std::size_t i = 0; i < other.chunks_.size(); ++i) {
    const std::size_t used = other.Used(i);
    if (used == 0) break;
    Chunk copy;
    copy.bytes = std::make_unique_for_overwrite<std::byte[]>(used);
    std::memcpy(copy.bytes.get(), other.chunks_[i].bytes.get(), used);
    copy.capacity = used;
    copy.used = used;
    chunks_.push_back(std::move(copy));
  }
  if (!chunks_.empty()) current_ = chunks_.size() - 1;  // no block open: the next call opens one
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
  std::swap(cursor_, other.cursor_);
  std::swap(limit_, other.limit_);
  std::swap(shaders_, other.shaders_);
  std::swap(size_, other.size_);
  std::swap(last_, other.last_);
  std::swap(entity_id_, other.entity_id_);
  std::swap(kind_, other.kind_);
  std::swap(first_shader_, other.first_shader_);
}

// The blocks after the current one are empty already.
void DrawList::ClearBlocks() {
  for (std::size_t i = 0; i <= current_ && i < chunks_.size(); ++i) chunks_[i].used = 0;
  current_ = 0;
  cursor_ = nullptr;
  limit_ = nullptr;
  if (!chunks_.empty() && chunks_[0].capacity >= kMaxRecordBytes) {
    cursor_ = chunks_[0].bytes.get();
    limit_ = cursor_ + (chunks_[0].capacity - kMaxRecordBytes + 1);
  }
}

std::size_t DrawList::Used(std::size_t index) const {
  if (index == current_ && cursor_ != nullptr)
    return static_cast<std::size_t>(cursor_ - chunks_[index].bytes.get());
  return chunks_[index].used;
}

// Room for the longest record in the next block: a kept one, or a new one.
std::byte* DrawList::NextChunk() {
  if (cursor_ != nullptr) chunks_[current_].used = Used(current_);
  if (!chunks_.empty() && chunks_[current_].used != 0) ++current_;
  if (current_ == chunks_.size()) chunks_.emplace_back();
  Chunk& chunk = chunks_[current_];
  if (chunk.capacity < kMaxRecordBytes) {  // a new block, or a copy's block too small to add to
    chunk.bytes = std::make_unique_for_overwrite<std::byte[]>(kChunkBytes);
    chunk.capacity = kChunkBytes;
  }
  chunk.used = 0;
  cursor_ = chunk.bytes.get();
  limit_ = cursor_ + (chunk.capacity - kMaxRecordBytes + 1);
  return cursor_;
}

// A call's 4-byte words as the record writer takes them: each a scalar of its own, so the words
// the draw entry points pass in registers are compared and stored as they are, never stored on
// the stack one by one and read back in one wider load that waits for them all.
struct DrawList::CallWords {
  std::uint32_t start_x, start_y, start_z;
  std::uint32_t end_x, end_y, end_z;
  std::uint32_t width, length, color, scale;
};

namespace {
// The words are written whatever they hold, and the write position moves past them when they
// differ from the previous call's: there is room for the longest record, and a frame's calls
// differ in no order a branch would learn.
[[gnu::always_inline]] inline void PutVector(std::byte*& out, std::uint32_t& header, int bit, std::uint32_t x,
                                             std::uint32_t y, std::uint32_t z, std::uint32_t* last) {
  const std::uint32_t stored = ((x ^ last[0]) | (y ^ last[1]) | (z ^ last[2])) != 0 ? 1u : 0u;
  std::memcpy(out, &x, sizeof x);
  std::memcpy(out + 4, &y, sizeof y);
  std::memcpy(out + 8, &z, sizeof z);
  last[0] = x;
  last[1] = y;
  last[2] = z;
  out += stored * 12;
  header |= stored << bit;
}

[[gnu::always_inline]] inline void PutWord(std::byte*& out, std::uint32_t& header, int bit,
                                           std::uint32_t value, std::uint32_t& last) {
  const std::uint32_t stored = value != last ? 1u : 0u;
  std::memcpy(out, &value, sizeof value);
  last = value;
  out += stored * sizeof value;
  header |= stored << bit;
}
}  // namespace

void DrawList::Append(DrawKind kind, const void* shader, const CallWords& words, std::uint32_t entity_id,
                      std::uint8_t sprite_flags) {
  std::byte* const start = cursor_ < limit_ ? cursor_ : NextChunk();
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
  std::uint32_t* const w = last.words;
  PutVector(out, header, kStart.bit, words.start_x, words.start_y, words.start_z, &w[kStart.first]);
  PutVector(out, header, kEnd.bit, words.end_x, words.end_y, words.end_z, &w[kEnd.first]);
  PutWord(out, header, kWidth.bit, words.width, w[kWidth.first]);
  PutWord(out, header, kLength.bit, words.length, w[kLength.first]);
  PutWord(out, header, kColor.bit, words.color, w[kColor.first]);
  PutWord(out, header, kScale.bit, words.scale, w[kScale.first]);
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
  cursor_ = out;
  kind_ = kind;
  ++size_;
}

void DrawList::Add(const DrawCall& call) {
  const CallWords words{Bits(call.start.x), Bits(call.start.y),     Bits(call.start.z), Bits(call.end.x),
                        Bits(call.end.y),   Bits(call.end.z),       Bits(call.width),   Bits(call.length),
                        call.color,         Bits(call.sprite_scale)};
  Append(call.kind, call.shader, words, call.entity_id, call.sprite_flags);
}

void DrawList::AppendBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width, float length,
                          std::uint32_t color, std::uint32_t entity_id) {
  const CallWords words{Bits(start.x), Bits(start.y), Bits(start.z), Bits(end.x), Bits(end.y),
                        Bits(end.z),   Bits(width),   Bits(length),  color,       0u};
  Append(DrawKind::Beam, shader, words, entity_id, 0);
}

void DrawList::AppendSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color,
                            float rotation, std::uint8_t flags, float scale, std::uint32_t entity_id) {
  const CallWords words{
      Bits(position.x), Bits(position.y), Bits(position.z), 0u, 0u, 0u, Bits(size), Bits(rotation), color,
      Bits(scale)};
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
  last_[0].shader = list->first_shader_[0];
  last_[1].shader = list->first_shader_[1];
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
  while (offset_ == list_->Used(chunk_)) {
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
