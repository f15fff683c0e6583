// File-existence test used before a file is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velmar.h"

namespace velmar {

bool FileExist(const std::string &NomeFile) {
  if (NomeFile.empty()) return false;
  // Names are cut after 255 characters, as the program's file names always were.
  const std::string name = NomeFile.substr(0, 255);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A directory opens for reading on Linux but is not a file that can be read.
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return regular;
}

} // namespace velmar
