// Run-time libraries over dlopen, dlsym and dlclose.
#include <dlfcn.h>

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

} // namespace velmar::platform
