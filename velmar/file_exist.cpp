// File-existence test used before a file is read.
#include "platform/files.h"
#include "velmar.h"

namespace velmar {

bool FileExist(const std::string &NomeFile) {
  // Names are cut after 255 characters, as the program's file names always were.
  const std::string name = NomeFile.substr(0, 255);
  // Only a regular file counts: the open never waits (on a FIFO without a writer, say),
  // and a directory, device or socket is not a file that can be read.
  platform::TReadFile file;
  return platform::OpenRegularFile(name.c_str(), file) == platform::TFileFault::NONE;
}

} // namespace velmar
