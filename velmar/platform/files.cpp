// Reading outside files without blocking and within the size they had when opened.
#include "files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar::platform {

TReadFile::~TReadFile() {
  if (Fd >= 0) ::close(Fd);
}

// Closes any descriptor the record already holds and clears Size and Errno before anything else,
// so a reused record never keeps a stale descriptor or reason, and Fd stays -1 on every failure.
TFileFault OpenRegularFile(const char *Path, TReadFile &File) {
  if (File.Fd >= 0) ::close(File.Fd);
  File.Fd = -1;
  File.Size = 0;
  File.Errno = 0;
  if (Path == nullptr || Path[0] == '\0') return TFileFault::NO_NAME;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, and
  // some devices wait on open. A regular file ignores the flag.
  const int fd = ::open(Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // errno is saved before stat runs, because stat may overwrite it; then a path that exists but
    // is not a regular file reports NOT_REGULAR rather than CANNOT_OPEN.
    File.Errno = errno;
    // A socket cannot be opened at all; it is no regular file all the same.
    struct stat info {};
    if (::stat(Path, &info) == 0 && !S_ISREG(info.st_mode)) return TFileFault::NOT_REGULAR;
    return TFileFault::CANNOT_OPEN;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    File.Errno = errno;
    ::close(fd);
    return TFileFault::CANNOT_OPEN;
  }
  // The type is checked on the open descriptor rather than on the path, so the test applies to the
  // very object that will be read.
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return TFileFault::NOT_REGULAR;
  }
  File.Fd = fd;
  // Size is fixed here; ReadFileAt never reads past it, even when the file grows later.
  File.Size = static_cast<std::int64_t>(info.st_size);
  return TFileFault::NONE;
}

std::size_t ReadFileAt(TReadFile &File, std::int64_t Offset, void *Buffer, std::size_t Count,
                       TFileFault *Fault) {
  // A closed record or an offset at or past Size reads nothing. Example: Size 10, Offset 8, Count
  // 5 gives Count 2 on the next line.
  if (File.Fd < 0 || Offset < 0 || Offset >= File.Size) return 0;
  const auto left = static_cast<std::uint64_t>(File.Size - Offset);
  if (Count > left) Count = static_cast<std::size_t>(left);
  auto *out = static_cast<std::uint8_t *>(Buffer);
  std::size_t got = 0;
  while (got < Count) {
    const ssize_t n = ::pread(File.Fd, out + got, Count - got,
                              static_cast<off_t>(Offset + static_cast<std::int64_t>(got)));
    // An interrupted call is retried, and a short read loops until Count bytes arrive or the file
    // ends.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      File.Errno = errno;
      if (Fault != nullptr) *Fault = TFileFault::READ_ERROR;
      break;
    }
    if (n == 0) break; // the file shrank since it was opened
    got += static_cast<std::size_t>(n);
  }
  return got;
}

TFileFault ReadWholeFile(const char *Path, std::size_t Limit, std::vector<std::uint8_t> &Bytes,
                         std::string &Error) {
  TReadFile file;
  TFileFault fault = OpenRegularFile(Path, file);
  if (fault == TFileFault::NONE && static_cast<std::uint64_t>(file.Size) > Limit)
    fault = TFileFault::TOO_LARGE;
  if (fault == TFileFault::NONE) {
    Bytes.resize(static_cast<std::size_t>(file.Size));
    // The second resize trims Bytes to the count actually read. A file that shrank leaves fault at
    // NONE, so the caller gets fewer bytes and no error.
    Bytes.resize(ReadFileAt(file, 0, Bytes.data(), Bytes.size(), &fault));
  }
  if (fault != TFileFault::NONE)
    Error = fault == TFileFault::TOO_LARGE ? TooLargeText(Limit) : FileFaultText(fault, file.Errno);
  return fault;
}

std::string FileFaultText(TFileFault Fault, int Errno) {
  // Errno 0 adds no ": reason" suffix.
  const std::string why = Errno != 0 ? std::string(": ") + std::strerror(Errno) : "";
  switch (Fault) {
  case TFileFault::NONE: return "";
  case TFileFault::NO_NAME: return "no file name";
  case TFileFault::CANNOT_OPEN: return "cannot open the file" + why;
  case TFileFault::NOT_REGULAR:
    return "not a regular file (a FIFO, device, socket or directory is not read)";
  case TFileFault::TOO_LARGE: return "file too large";
  case TFileFault::READ_ERROR: return "read error" + why;
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::string TooLargeText(std::size_t Limit) {
  constexpr std::size_t MIB = std::size_t{1} << 20;
  // A limit of 16 << 20 gives "file larger than 16 MiB", and 1000 gives "file larger than 1000
  // bytes".
  return "file larger than " + (Limit % MIB == 0 ? std::to_string(Limit / MIB) + " MiB"
                                                 : std::to_string(Limit) + " bytes");
}

} // namespace velmar::platform
