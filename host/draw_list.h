#pragma once
// The draw calls the engine keeps of a frame, packed: each call a record of a small header and
// only the fields that differ from the previous call of its kind, in fixed-size blocks that stay
// for reuse after a clear. Read back, every call is bit for bit the one added.

#include <cstddef>
#include <cstdint>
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
  void AddBeam(const void* shader, D3DXVECTOR3 start, D3DXVECTOR3 end, float width, float length,
               std::uint32_t color, std::uint32_t entity_id);
  void AddSprite(const void* shader, D3DXVECTOR3 position, float size, std::uint32_t color, float rotation,
                 std::uint8_t flags, float scale, std::uint32_t entity_id);
  // Empties the list and keeps its blocks for the calls added next.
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
  WPL_LOCAL void Append(DrawKind kind, const void* shader, const CallWords& words, std::uint32_t entity_id,
                        std::uint8_t sprite_flags);
  void Swap(DrawList& other) noexcept;

  std::vector<Chunk> chunks_;
  std::size_t current_ = 0;           // the block written to; those after it are kept empty
  std::vector<const void*> shaders_;  // a stored shader is its index here, while there is room
  std::size_t size_ = 0;
  Fields last_[2];                  // by kind
  std::uint32_t entity_id_ = 0;     // of the call added last, of either kind
  DrawKind kind_ = DrawKind::Beam;  // of the call added last
};

}  // namespace host
