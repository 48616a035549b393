#pragma once
// Entity records and their data blocks, one slot each, carved from large chunks per slot size.
// A new entity takes the lowest free slot, so entities made one after another lie one after
// another in memory, also after churn, and a frame's walk in creation order runs forward
// through memory. An address is recognised as a record without a table of every record.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host::internal {

struct EntityRecord;

class EntityStore {
 public:
  EntityStore();
  ~EntityStore();
  EntityStore(const EntityStore&) = delete;
  EntityStore& operator=(const EntityStore&) = delete;
  // Takes other's records and memory; this store's own are freed first.
  EntityStore& operator=(EntityStore&& other) noexcept;

  // A zero-filled record with a zero-filled data block of size bytes after it (record->data), or
  // null when memory runs out.
  EntityRecord* Allocate(std::size_t size);
  void Free(EntityRecord* record);
  // The record at address if the store handed it out and has not freed it; else null.
  EntityRecord* Find(const void* address) const;
  // Frees every record and returns the memory.
  void Clear();

 private:
  struct Pool;
  struct Chunk {
    std::uintptr_t begin;
    std::uintptr_t end;
    Pool* pool;
    std::size_t first_slot;  // the pool's index of the chunk's first slot
  };

  Pool* PoolFor(std::size_t slot_size);
  const Chunk* ChunkOf(std::uintptr_t address) const;
  bool Grow(Pool& pool);

  std::vector<std::unique_ptr<Pool>> pools_;
  std::vector<Chunk> chunks_;  // by address
};

}  // namespace host::internal
