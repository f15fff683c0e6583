// The two byte streams the WAV reader walks: bytes in memory and a read-only file.
#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "openal.h"

namespace openal {

TMemoryStream::TMemoryStream(const void *Bytes, std::size_t Count)
    : Bytes_(static_cast<const std::uint8_t *>(Bytes)), Count_(static_cast<std::int64_t>(Count)) {}

std::size_t TMemoryStream::Read(void *Buffer, std::size_t Count) {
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
  Position_ = std::max<std::int64_t>(0, Position);
}
std::int64_t TMemoryStream::GetSize() {
  return Count_;
}

TFileStream::TFileStream(const char *FileName)
    : File_(FileName != nullptr ? std::fopen(FileName, "rb") : nullptr) {}

TFileStream::~TFileStream() {
  if (File_ != nullptr) std::fclose(File_);
}

std::size_t TFileStream::Read(void *Buffer, std::size_t Count) {
  return File_ != nullptr ? std::fread(Buffer, 1, Count, File_) : 0;
}

void TFileStream::Seek(std::int64_t Offset) {
  if (File_ != nullptr) ::fseeko(File_, static_cast<off_t>(Offset), SEEK_CUR);
}

std::int64_t TFileStream::GetPosition() {
  return File_ != nullptr ? static_cast<std::int64_t>(::ftello(File_)) : 0;
}

void TFileStream::SetPosition(std::int64_t Position) {
  if (File_ != nullptr)
    ::fseeko(File_, static_cast<off_t>(std::max<std::int64_t>(0, Position)), SEEK_SET);
}

std::int64_t TFileStream::GetSize() {
  struct stat info {};
  if (File_ == nullptr || ::fstat(::fileno(File_), &info) != 0) return 0;
  return static_cast<std::int64_t>(info.st_size);
}

} // namespace openal
