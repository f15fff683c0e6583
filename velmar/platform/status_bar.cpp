// The status bar: a child window along the bottom of its parent, split into
// parts that each show a text.
#include <algorithm>
#include <cstring>

#include "backend.h"

namespace velmar::platform {

namespace {

constexpr const char *STATUS_CLASS = "msctls_statusbar32";
// Upper bound on the count SB_SETPARTS accepts; a larger count is refused and the current parts
// stay as they are.
constexpr int MAX_PARTS = 256;

// Per-window state hung on the record's Extra pointer from WM_CREATE to WM_DESTROY. It starts as
// one part reaching the border with an empty text, and Texts never drops below one entry, so part
// 0 can always be set.
struct TStatusData {
  std::vector<std::int32_t> Edges{-1}; // right edge of each part; -1 reaches the border
  std::vector<std::string> Texts{""};
};

// Returns null for an unknown window or a record marked destroyed, so the handlers below do
// nothing for such a bar.
TStatusData *DataOf(THandle Window) {
  core::TWindowRecord *record = core::FindWindow(Window);
  return record != nullptr ? static_cast<TStatusData *>(record->Extra) : nullptr;
}

TLResult StatusProc(THandle Window, std::uint32_t Message, TWParam WParam, TLParam LParam) {
  switch (Message) {
  case WM_CREATE:
    if (core::TWindowRecord *record = core::FindWindow(Window)) record->Extra = new TStatusData;
    return 0;
  case WM_DESTROY:
    // FindAnyWindow rather than FindWindow, so the data is freed even when the record is already
    // marked destroyed.
    if (core::TWindowRecord *record = core::FindAnyWindow(Window)) {
      delete static_cast<TStatusData *>(record->Extra);
      record->Extra = nullptr;
    }
    return 0;
  case SB_SETPARTS: {
    TStatusData *data = DataOf(Window);
    const auto count = static_cast<std::size_t>(WParam);
    // A null array is accepted only with a count of zero. That leaves Edges empty and Texts at one
    // entry, and painting then draws that single text across the whole bar.
    if (data == nullptr || count > MAX_PARTS || (count > 0 && LParam == 0)) return 0;
    const auto *edges = reinterpret_cast<const std::int32_t *>(LParam);
    data->Edges.assign(edges, edges + count);
    // Texts of parts that remain are kept and new parts start empty. Example: going from 3 parts
    // to 2 drops the third text.
    data->Texts.resize(std::max<std::size_t>(count, 1));
    InvalidateRect(Window, nullptr, true);
    return 1;
  }
  case SB_GETPARTS: {
    TStatusData *data = DataOf(Window);
    if (data == nullptr) return 0;
    auto *out = reinterpret_cast<std::int32_t *>(LParam);
    // Copies at most WParam edges but returns the full count, so a caller can pass a null buffer
    // to learn the size first.
    const std::size_t room = std::min(static_cast<std::size_t>(WParam), data->Edges.size());
    if (out != nullptr) std::copy_n(data->Edges.begin(), room, out);
    return static_cast<TLResult>(data->Edges.size());
  }
  case SB_SETTEXT: {
    TStatusData *data = DataOf(Window);
    // Only the low byte of WParam selects the part; the higher bits are ignored here.
    const auto part = static_cast<std::size_t>(WParam & 0xFF);
    if (data == nullptr || part >= data->Texts.size()) return 0;
    const char *text = reinterpret_cast<const char *>(LParam);
    data->Texts[part] = text != nullptr ? text : "";
    InvalidateRect(Window, nullptr, true);
    return 1;
  }
  case SB_GETTEXT: {
    TStatusData *data = DataOf(Window);
    const auto part = static_cast<std::size_t>(WParam & 0xFF);
    if (data == nullptr || part >= data->Texts.size()) return 0;
    if (char *out = reinterpret_cast<char *>(LParam)) std::strcpy(out, data->Texts[part].c_str());
    return static_cast<TLResult>(data->Texts[part].size());
  }
  case WM_PAINT: {
    TPaintStruct paint;
    BeginPaint(Window, paint);
    core::TWindowRecord *record = core::FindWindow(Window);
    TStatusData *data = DataOf(Window);
    if (record != nullptr && data != nullptr) {
      std::vector<backend::TTextPart> parts;
      std::int32_t left = 0;
      // Each part runs from the previous edge to its own, and the first negative edge reaches the
      // border and ends the list. Example: edges {100, 250, -1} give 0..100, 100..250 and 250 to
      // the border.
      for (std::size_t i = 0; i < data->Edges.size(); ++i) {
        parts.push_back({left, data->Edges[i], data->Texts[i]});
        if (data->Edges[i] < 0) break;
        left = data->Edges[i];
      }
      if (data->Edges.empty()) parts.push_back({0, -1, data->Texts[0]});
      backend::Active().DrawTextParts(*record, parts);
    }
    EndPaint(Window, paint);
    return 0;
  }
  default: return DefWindowProc(Window, Message, WParam, LParam);
  }
}

} // namespace

THandle CreateStatusWindow(std::int32_t Style, const char *Text, THandle Parent, std::uint32_t Id) {
  TWndClassEx existing;
  if (!GetClassInfoEx(0, STATUS_CLASS, existing)) {
    TWndClassEx status;
    status.Size = 48;
    status.WndProc = StatusProc;
    status.Background = GetSysColorBrush(COLOR_BTNFACE);
    status.Cursor = LoadCursor(0, IDC_ARROW);
    status.ClassName = STATUS_CLASS;
    RegisterClassEx(status);
  }
  TRect client;
  if (!GetClientRect(Parent, client)) return 0;
  const int height = backend::Active().TextLineHeight() + 9;
  const THandle bar =
      CreateWindowEx(0, STATUS_CLASS, Text, static_cast<std::uint32_t>(Style) | WS_CHILD, 0,
                     client.Bottom - height, client.Right, height, Parent, Id, 0, nullptr);
  // WM_CREATE gave the bar an empty part 0, and painting draws only Texts, so the window text is
  // copied into part 0 here.
  if (bar != 0) SendMessage(bar, SB_SETTEXT, 0, reinterpret_cast<TLParam>(Text));
  return bar;
}

} // namespace velmar::platform
