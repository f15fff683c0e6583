// The two byte streams the WAV reader walks: bytes in memory and a regular file.
#include <algorithm>
#include <cstring>

#include "openal.h"

namespace openal {

TMemoryStream::TMemoryStream(const void *Bytes, std::size_t Count)
    : Bytes_(static_cast<const std::uint8_t *>(Bytes)), Count_(static_cast<std::int64_t>(Count)) {}

// Copies at most the bytes left after Position_ and advances by that amount. For example, with
// Count_ 10, Position_ 8 and Count 5, n is 2 and Position_ becomes 10; the next call then returns
// 0.
std::size_t TMemoryStream::Read(void *Buffer, std::size_t Count) {
  // This also covers a position set past the end by Seek or SetPosition, so such a read copies
  // nothing.
  if (Position_ >= Count_ || Count == 0) return 0;
  const auto n = static_cast<std::size_t>(
      std::min<std::int64_t>(Count_ - Position_, static_cast<std::int64_t>(Count)));
  std::memcpy(Buffer, Bytes_ + Position_, n);
  Position_ += static_cast<std::int64_t>(n);
  return n;
}

void TMemoryStream::Seek(std::int64_t Offset) {
  SetPosition(Position_ + Offset);
}
std::int64_t TMemoryStream::GetPosition() {
  return Position_;
}
void TMemoryStream::SetPosition(std::int64_t Position) {
  // The position is clamped only at 0, never at Count_; a position past the end is kept, and Read
  // returns 0 from there.
  Position_ = std::max<std::int64_t>(0, Position);
}
std::int64_t TMemoryStream::GetSize() {
  return Count_;
}

TFileStream::TFileStream(const char *FileName)
    : Fault_(velmar::platform::OpenRegularFile(FileName, File_)) {}

std::size_t TFileStream::Read(void *Buffer, std::size_t Count) {
  // Reads at Position_, then advances by the bytes actually returned, so a short read near the end
  // moves the position only that far.
  const std::size_t n = velmar::platform::ReadFileAt(File_, Position_, Buffer, Count);
  Position_ += static_cast<std::int64_t>(n);
  return n;
}

void TFileStream::Seek(std::int64_t Offset) {
  SetPosition(Position_ + Offset);
}
std::int64_t TFileStream::GetPosition() {
  return Position_;
}
void TFileStream::SetPosition(std::int64_t Position) {
  Position_ = std::max<std::int64_t>(0, Position);
}
std::int64_t TFileStream::GetSize() {
  // The size comes from the file record filled when the file was opened.
  return File_.Size;
}

} // namespace openal
