// Run-time libraries over dlopen, dlsym and dlclose.
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform.h"

namespace velmar::platform {

THandle LoadLibrary(const char *FileName) {
  if (FileName == nullptr || FileName[0] == '\0') return 0;
  return reinterpret_cast<THandle>(::dlopen(FileName, RTLD_NOW | RTLD_LOCAL));
}

void *GetProcAddress(THandle Library, const char *Name) {
  // dlsym with a null handle would search the whole process (RTLD_DEFAULT): a library
  // that is not loaded has no exports.
  if (Library == 0 || Name == nullptr) return nullptr;
  return ::dlsym(reinterpret_cast<void *>(Library), Name);
}

bool FreeLibrary(THandle Library) {
  if (Library == 0) return false;
  return ::dlclose(reinterpret_cast<void *>(Library)) == 0;
}

namespace {

struct TAhead {
  std::mutex Lock;
  std::vector<const char *const *> Names;
  std::vector<std::string> Loaded;
};

TAhead &Ahead() {
  static TAhead ahead;
  return ahead;
}

} // namespace

void LoadLibraryAhead(const char *const *FileName) {
  if (FileName == nullptr) return;
  const std::lock_guard<std::mutex> hold(Ahead().Lock);
  Ahead().Names.push_back(FileName);
}

void LoadLibrariesAhead() {
  TAhead &ahead = Ahead();
  const std::lock_guard<std::mutex> hold(ahead.Lock);
  for (const char *const *name : ahead.Names) {
    if (*name == nullptr || (*name)[0] == '\0') continue;
    const std::string file = *name;
    if (std::find(ahead.Loaded.begin(), ahead.Loaded.end(), file) != ahead.Loaded.end()) continue;
    // The handle is never freed: the program's own LoadLibrary of the same
    // name shares the loaded library, which stays for the rest of the run.
    if (LoadLibrary(file.c_str()) != 0) ahead.Loaded.push_back(file);
  }
}

} // namespace velmar::platform
