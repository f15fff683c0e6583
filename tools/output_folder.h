// The folder a generator writes into, made first with its parents (as
// `mkdir -p` does), so `make_sounds run/sounds` works in a fresh clone.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// True when Folder is a folder now; otherwise says why on standard error,
// beginning with the program's name.
inline bool MakeOutputFolder(const std::string &Folder, const char *Program) {
  std::error_code error;
  std::filesystem::create_directories(Folder, error);
  if (!error && std::filesystem::is_directory(Folder, error)) return true;
  std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", Program, Folder.c_str(),
               error ? error.message().c_str() : "a file of that name is in the way");
  return false;
}
