// Writes sample cursor and icon files drawn by code: an arrow cursor in each
// depth the reader takes ("arrow_<bits>.cur", hot spot at its tip) and the
// default application icon in three sizes ("velmar.ico").
//   make_cursor_files [DIRECTORY]   (made if missing)
#include <cstdio>
#include <string>
#include <vector>

#include "output_folder.h"
#include "platform/cursor_file.h"

namespace {

// A 32 x 32 arrow: a black outline around a white body, pointing up-left.
velmar::platform::TCursorImage Arrow() {
  velmar::platform::TCursorImage arrow;
  arrow.Width = arrow.Height = 32;
  arrow.Pixels.assign(32 * 32, 0);
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x <= y * 7 / 11 && x < 14; ++x) {
      const bool edge = x == 0 || x == y * 7 / 11 || y == 21;
      arrow.Pixels[std::size_t(y * 32 + x)] = edge ? 0xFF000000 : 0xFFFFFFFF;
    }
  for (int y = 18; y < 30; ++y) // the stem
    for (int x = 5 + (y - 18) / 3; x < 9 + (y - 18) / 3; ++x)
      arrow.Pixels[std::size_t(y * 32 + x)] =
          (x == 5 + (y - 18) / 3 || y == 29) ? 0xFF000000 : 0xFFFFFFFF;
  return arrow;
}

bool Save(const std::string &Path, const std::vector<velmar::platform::TCursorEntry> &Entries,
          bool Cursor) {
  std::vector<std::uint8_t> file;
  std::string error;
  if (!velmar::platform::WriteCursorFile(Entries, Cursor, file, error)) {
    std::fprintf(stderr, "%s: %s\n", Path.c_str(), error.c_str());
    return false;
  }
  std::FILE *out = std::fopen(Path.c_str(), "wb");
  const bool written =
      out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out != nullptr && std::fclose(out) != 0) return false;
  if (!written) std::fprintf(stderr, "%s: cannot write\n", Path.c_str());
  return written;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1 && !MakeOutputFolder(argv[1], "make_cursor_files")) return 1;
  const std::string dir = argc > 1 ? std::string(argv[1]) + "/" : "";
  bool ok = true;
  for (int bits : {1, 4, 8, 24, 32}) {
    velmar::platform::TCursorEntry entry{Arrow(), bits, {}};
    if (bits <= 8) entry.Palette = {0x000000, 0xFFFFFF};
    ok = Save(dir + "arrow_" + std::to_string(bits) + ".cur", {entry}, true) && ok;
  }
  std::vector<velmar::platform::TCursorEntry> icon;
  for (int size : {16, 32, 48})
    icon.push_back({velmar::platform::DefaultApplicationIcon(size), 32, {}});
  ok = Save(dir + "velmar.ico", icon, false) && ok;
  return ok ? 0 : 1;
}
