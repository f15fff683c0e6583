// A byte stream over memory that hands out at most seven bytes per read, the count
// changing from read to read, as a pipe or a slow disk may: a reader that takes one
// short read for the end of its input shows up against it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "openal.h"

namespace testsupport {

struct TTrickleStream final : openal::TByteStream {
  TTrickleStream(const void *Bytes, std::size_t Count) : Inner(Bytes, Count) {}
  std::size_t Read(void *Buffer, std::size_t Count) override {
    Step = Step % 7 + 1;
    return Inner.Read(Buffer, std::min<std::size_t>(Count, Step));
  }
  void Seek(std::int64_t Offset) override { Inner.Seek(Offset); }
  std::int64_t GetPosition() override { return Inner.GetPosition(); }
  void SetPosition(std::int64_t Position) override { Inner.SetPosition(Position); }
  std::int64_t GetSize() override { return Inner.GetSize(); }

private:
  openal::TMemoryStream Inner;
  std::size_t Step = 0;
};

} // namespace testsupport
