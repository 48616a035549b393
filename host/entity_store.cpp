/*
 * Entity records are handed out from slots whose sizes are rounded up, with one pool per slot
 * size, and an address is traced back to its slot without reading the memory there. Allocate goes
 * from a size to its pool, takes the lowest clear bit in the pool's bitmap and grows the pool by a
 * chunk when there is none. Find and Free go the other way, from an address through chunks_,
 * sorted by address, to the pool and the slot's bit. Free only clears that bit; memory is returned
 * by Clear, which the destructor and move assignment also call.
 */
#include "entity_store.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "world_state.h"

namespace host::internal {
namespace {
constexpr std::size_t kSlotAlign = 16;
// Chunks start on a cache line, so a slot of a multiple of its size spans no more lines than it must.
constexpr std::size_t kChunkAlign = 64;
constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
constexpr std::size_t kBitsPerWord = 64;

// Rounds up to a multiple of 16, so a raw size of 200 gives 208 and 208 stays 208; nearby sizes
// thus share a pool.
std::size_t SlotSize(std::size_t data_size) {
  const std::size_t raw = sizeof(EntityRecord) + data_size;
  return (raw + kSlotAlign - 1) / kSlotAlign * kSlotAlign;
}
}  // namespace

struct EntityStore::Pool {
  std::size_t slot_size = 0;
  std::size_t slots_per_chunk = 0;
  std::vector<unsigned char*> chunks;  // in the order they were made
  std::vector<std::uint64_t> used;     // a bit per slot
  std::size_t lowest_free = 0;         // no free slot below this index

  std::size_t Capacity() const { return chunks.size() * slots_per_chunk; }
  // Indexes run on across chunks in the order they were made: with 4 slots per chunk, index 9 is
  // slot 1 of chunk 2.
  unsigned char* Slot(std::size_t index) const {
    return chunks[index / slots_per_chunk] + index % slots_per_chunk * slot_size;
  }
  bool Used(std::size_t index) const { return (used[index / kBitsPerWord] >> (index % kBitsPerWord)) & 1u; }
  // The lowest free slot at or above lowest_free, or Capacity() when all are taken.
  std::size_t FindFree() const {
    for (std::size_t word = lowest_free / kBitsPerWord; word < used.size(); ++word) {
      std::uint64_t free = ~used[word];
      // Masks out slots below lowest_free in its own word: for 70, bits 0 to 5 of word 1.
      if (word == lowest_free / kBitsPerWord) free &= ~std::uint64_t{0} << (lowest_free % kBitsPerWord);
      if (free != 0) {
        // Bits past the last slot are clear and look free. With 100 slots, a full pool finds bit
        // 100, and the minimum keeps any such hit at Capacity().
        return std::min(Capacity(), word * kBitsPerWord + static_cast<std::size_t>(std::countr_zero(free)));
      }
    }
    return Capacity();
  }
};

EntityStore::EntityStore() = default;

EntityStore::~EntityStore() {
  Clear();
}

EntityStore& EntityStore::operator=(EntityStore&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  // Each pool is a heap object of its own, so the pool pointers in the moved chunks stay valid.
  pools_ = std::move(other.pools_);
  chunks_ = std::move(other.chunks_);
  other.pools_.clear();
  other.chunks_.clear();
  return *this;
}

EntityStore::Pool* EntityStore::PoolFor(std::size_t slot_size) {
  for (const auto& pool : pools_) {
    if (pool->slot_size == slot_size) return pool.get();
  }
  auto pool = std::make_unique<Pool>();
  pool->slot_size = slot_size;
  // Slots of 208 bytes fit 5041 to a chunk; one larger than kChunkBytes gets a chunk to itself.
  pool->slots_per_chunk = std::max<std::size_t>(1, kChunkBytes / slot_size);
  pools_.push_back(std::move(pool));
  return pools_.back().get();
}

bool EntityStore::Grow(Pool& pool) {
  if (pool.slots_per_chunk > SIZE_MAX / pool.slot_size) return false;
  const std::size_t bytes = pool.slots_per_chunk * pool.slot_size;
  auto* memory =
      static_cast<unsigned char*>(::operator new (bytes, std::align_val_t{kChunkAlign}, std::nothrow));
  if (memory == nullptr) return false;
  // first_slot is the capacity before this chunk is added, so this must come before the push_back
  // below.
  const Chunk chunk{reinterpret_cast<std::uintptr_t>(memory),
                    reinterpret_cast<std::uintptr_t>(memory) + bytes, &pool, pool.Capacity()};
  const auto later =
      std::upper_bound(chunks_.begin(), chunks_.end(), chunk.begin,
                       [](std::uintptr_t begin, const Chunk& other) { return begin < other.begin; });
  chunks_.insert(later, chunk);
  pool.chunks.push_back(memory);
  pool.used.resize((pool.Capacity() + kBitsPerWord - 1) / kBitsPerWord, 0);
  return true;
}

EntityRecord* EntityStore::Allocate(std::size_t size) {
  // Keeps the additions in SlotSize from wrapping round to a small slot.
  if (size > SIZE_MAX - sizeof(EntityRecord) - kSlotAlign) return nullptr;
  Pool& pool = *PoolFor(SlotSize(size));
  std::size_t index = pool.FindFree();
  if (index == pool.Capacity()) {
    if (!Grow(pool)) return nullptr;
    index = pool.FindFree();
  }
  pool.used[index / kBitsPerWord] |= std::uint64_t{1} << (index % kBitsPerWord);
  pool.lowest_free = index + 1;
  pool.lowest_free = pool.FindFree();  // the next one's slot, found once
  unsigned char* slot = pool.Slot(index);
#if defined(__GNUC__)
  // The next entity made takes that slot, most often soon (a split makes several in a row):
  // start fetching it now, so its zeroing does not wait for memory.
  if (pool.lowest_free < pool.Capacity()) {
    unsigned char* const ahead = pool.Slot(pool.lowest_free);
    for (std::size_t at = 0; at < pool.slot_size; at += 64) __builtin_prefetch(ahead + at, 1);
  }
#endif
  std::memset(slot, 0, pool.slot_size);
  auto* record = new (slot) EntityRecord{};
  record->data = slot + sizeof(EntityRecord);
  return record;
}

const EntityStore::Chunk* EntityStore::ChunkOf(std::uintptr_t at) const {
  // Finds the first chunk that begins after the address; only the one before it can contain the
  // address.
  const auto later = std::upper_bound(chunks_.begin(), chunks_.end(), at,
                                      [](std::uintptr_t a, const Chunk& other) { return a < other.begin; });
  if (later == chunks_.begin()) return nullptr;
  const Chunk& chunk = *(later - 1);
  return at < chunk.end ? &chunk : nullptr;
}

EntityRecord* EntityStore::Find(const void* address) const {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const Chunk* chunk = ChunkOf(at);
  if (chunk == nullptr) return nullptr;
  const std::size_t offset = at - chunk->begin;
  const Pool& pool = *chunk->pool;
  // An address inside a slot is no record, nor is a slot whose bit is clear.
  if (offset % pool.slot_size != 0 || !pool.Used(chunk->first_slot + offset / pool.slot_size)) return nullptr;
  return reinterpret_cast<EntityRecord*>(const_cast<void*>(address));
}

void EntityStore::Free(EntityRecord* record) {
  const auto at = reinterpret_cast<std::uintptr_t>(record);
  const Chunk* chunk = ChunkOf(at);
  if (chunk == nullptr) return;
  Pool& pool = *chunk->pool;
  const std::size_t index = chunk->first_slot + (at - chunk->begin) / pool.slot_size;
  pool.used[index / kBitsPerWord] &= ~(std::uint64_t{1} << (index % kBitsPerWord));
  // Lowering the mark makes the next Allocate of this slot size reuse the slot if it is now the
  // lowest free.
  pool.lowest_free = std::min(pool.lowest_free, index);
}

void EntityStore::Clear() {
  for (const auto& pool : pools_) {
    // The alignment must match the one Grow allocated with.
    for (unsigned char* memory : pool->chunks) ::operator delete (memory, std::align_val_t{kChunkAlign});
  }
  pools_.clear();
  chunks_.clear();
}

}  // namespace host::internal
