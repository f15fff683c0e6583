// The one handle table of the platform core.
#include <unordered_map>

#include "core.h"

namespace velmar::platform::core {

namespace {

struct TTable {
  std::unordered_map<THandle, TObject> Objects; // node-based: addresses stay put
  THandle LastHandle = 0x100;
};

TTable &Table() {
  static TTable table;
  return table;
}

} // namespace

THandle AddObject(TObject Object) {
  TTable &table = Table();
  table.LastHandle += 4; // nonzero, aligned like a pointer, never reused
  table.Objects.emplace(table.LastHandle, std::move(Object));
  return table.LastHandle;
}

TObject *FindObject(THandle Handle) {
  auto &objects = Table().Objects;
  const auto it = objects.find(Handle);
  return it == objects.end() ? nullptr : &it->second;
}

bool RemoveObject(THandle Handle) {
  return Table().Objects.erase(Handle) != 0;
}

std::size_t ObjectCount() {
  return Table().Objects.size();
}

// Only the entries go; the counter stays where it was.
void ClearObjects() {
  Table().Objects.clear();
}

} // namespace velmar::platform::core
