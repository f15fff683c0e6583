// Movable memory blocks: a handle to a block whose address is asked for
// with GlobalLock, so that the block may grow and move.
#include <new>
#include <stdexcept>

#include "core.h"

namespace velmar::platform {

using core::Find;
using core::TMemoryBlock;

// ---- Movable memory -------------------------------------------------------------------------

THandle GlobalAlloc(std::uint32_t /*Flags*/, std::size_t Bytes) {
  TMemoryBlock memory;
  try {
    memory.Bytes.assign(Bytes, 0);
  } catch (const std::bad_alloc &) {
    return 0;
  } catch (const std::length_error &) {
    return 0;
  }
  return core::AddObject(std::move(memory));
}

void *GlobalLock(THandle Memory) {
  TMemoryBlock *memory = Find<TMemoryBlock>(Memory);
  return memory != nullptr ? memory->Bytes.data() : nullptr;
}

bool GlobalUnlock(THandle Memory) {
  return Find<TMemoryBlock>(Memory) != nullptr;
}

THandle GlobalReAlloc(THandle Memory, std::size_t Bytes, std::uint32_t /*Flags*/) {
  TMemoryBlock *memory = Find<TMemoryBlock>(Memory);
  if (memory == nullptr) return 0;
  try {
    memory->Bytes.resize(Bytes, 0);
  } catch (const std::bad_alloc &) {
    return 0;
  } catch (const std::length_error &) {
    return 0;
  }
  return Memory;
}

std::size_t GlobalSize(THandle Memory) {
  const TMemoryBlock *memory = Find<TMemoryBlock>(Memory);
  return memory != nullptr ? memory->Bytes.size() : 0;
}

THandle GlobalFree(THandle Memory) {
  if (Find<TMemoryBlock>(Memory) == nullptr) return Memory;
  core::RemoveObject(Memory);
  return 0;
}

} // namespace velmar::platform
