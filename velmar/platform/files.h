// Reading outside files safely: only a regular file is read, opening never
// waits (a FIFO without a writer, a device, a socket or a directory is refused,
// not waited on), and nothing past the size the file had when it was opened is
// read, so a file that grows or shrinks meanwhile can neither keep a reader
// going nor make it overrun. Every reader of outside files goes through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

namespace velmar::platform {

// Why a file could not be read; NONE when it could.
enum class TFileFault { NONE, NO_NAME, CANNOT_OPEN, NOT_REGULAR, TOO_LARGE, READ_ERROR };

// A regular file open for reading; the descriptor is closed with the record.
struct VELMAR_API TReadFile {
  int Fd = -1;
  std::int64_t Size = 0; // when opened: no read goes past it
  int Errno = 0;         // the system's reason when opening or reading failed
  TReadFile() = default;
  ~TReadFile();
  TReadFile(const TReadFile &) = delete;
  TReadFile &operator=(const TReadFile &) = delete;
};

// Opens Path for reading (O_NONBLOCK, O_CLOEXEC) and keeps it only when it is
// a regular file.
VELMAR_API TFileFault OpenRegularFile(const char *Path, TReadFile &File);
// Reads up to Count bytes from Offset, stopping at File.Size or at the end of
// a file that shrank; the count read. READ_ERROR in Fault (when given) on a
// failed read; Fault is left alone otherwise.
VELMAR_API std::size_t ReadFileAt(TReadFile &File, std::int64_t Offset, void *Buffer,
                                  std::size_t Count, TFileFault *Fault = nullptr);
// Reads the whole regular file when it holds at most Limit bytes; a larger one
// is refused before anything is read. Error says why when the result is not NONE.
VELMAR_API TFileFault ReadWholeFile(const char *Path, std::size_t Limit,
                                    std::vector<std::uint8_t> &Bytes, std::string &Error);
// The fault in words, with the system's reason for CANNOT_OPEN and READ_ERROR.
VELMAR_API std::string FileFaultText(TFileFault Fault, int Errno = 0);
// "file larger than 16 MiB", for a limit of 16 MiB.
VELMAR_API std::string TooLargeText(std::size_t Limit);

} // namespace velmar::platform
