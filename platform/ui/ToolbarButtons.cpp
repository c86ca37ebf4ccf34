// The toolbar's buttons in and out: TBBUTTON and TBBUTTONINFO, strings, bitmaps, the tooltip's
// texts, state bits.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ToolbarState.h"

namespace skarn::controls::toolbar {

// ----- buttons in and out

std::string stringOf(const ToolbarState& st, INT_PTR value) {
  // -1 and 0 mean no text. A small integer indexes the strings added with TB_ADDSTRING, and an
  // out-of-range index gives empty text. Otherwise the string the pointer names is copied.
  if (value == -1 || value == 0) return {};
  if (IS_INTRESOURCE(reinterpret_cast<LPCSTR>(value))) {
    size_t i = static_cast<size_t>(value);
    return i < st.strings.size() ? st.strings[i] : std::string();
  }
  return reinterpret_cast<LPCSTR>(value);
}

Button fromStruct(const ToolbarState& st, const TBBUTTON& in) {
  Button b;
  b.image = in.iBitmap;
  b.command = in.idCommand;
  b.state = in.fsState;
  b.style = in.fsStyle;
  b.data = in.dwData;
  b.text = stringOf(st, in.iString);
  return b;
}

void toStruct(const Button& b, TBBUTTON& out) {
  out = TBBUTTON{};
  out.iBitmap = b.image;
  out.idCommand = b.command;
  out.fsState = b.state;
  out.fsStyle = b.style;
  out.dwData = b.data;
  // Buttons keep their text by value, so iString always comes back as 0.
  out.iString = 0;
}

bool insert(HWND hwnd, ToolbarState& st, int at, const TBBUTTON* in, int n) {
  if (!in || n <= 0) return false;
  // An out-of-range position appends: -1 with 4 buttons inserts at 4.
  at = (at < 0 || at > count(st)) ? count(st) : at;
  std::vector<Button> added;
  for (int k = 0; k < n; ++k) added.push_back(fromStruct(st, in[k]));
  st.buttons.insert(st.buttons.begin() + at, added.begin(), added.end());
  // Pressed and hot indexes at or after the insertion point shift by n, so they keep naming the
  // same buttons; -1 never shifts.
  if (st.pressed >= at) st.pressed += n;
  if (st.hot >= at) st.hot += n;
  changed(hwnd, st);
  return true;
}

// index must name an existing button. Removing the pressed button also releases a mouse capture
// held by the toolbar.
void erase(HWND hwnd, ToolbarState& st, int index) {
  st.buttons.erase(st.buttons.begin() + index);
  if (st.pressed == index) {
    st.pressed = -1;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  if (st.pressed > index) --st.pressed;
  if (st.hot == index) st.hot = -1;
  if (st.hot > index) --st.hot;
  changed(hwnd, st);
}

// The bitmap strip is cut at the bitmap width; its count (wParam) is not needed for that.
int addBitmap(ToolbarState& st, const TBADDBITMAP* in) {
  if (!in) return -1;
  HBITMAP strip = nullptr;
  bool loaded = false;
  // With hInst set, nID is a bitmap resource that is loaded here and deleted after adding.
  // Otherwise nID is the caller's HBITMAP, which is left alone.
  if (in->hInst) {
    strip = LoadBitmap(in->hInst, MAKEINTRESOURCE(in->nID));
    loaded = true;
  } else {
    strip = reinterpret_cast<HBITMAP>(in->nID);
  }
  if (!strip) return -1;
  // The image list is created on first use at the toolbar's bitmap size.
  if (!st.ownImages)
    st.ownImages = ImageList_Create(st.bitmap.cx, st.bitmap.cy, ILC_COLOR24 | ILC_MASK, 4, 4);
  // Returns the index of the first image added; kBitmapBackground is the colour masked out.
  int first = ImageList_AddMasked(st.ownImages, strip, kBitmapBackground);
  if (loaded) DeleteObject(strip);
  return first;
}

int setButtonInfo(HWND hwnd, ToolbarState& st, int index, const TBBUTTONINFOA& in) {
  // index must be valid. Only the fields named in dwMask change.
  Button& b = st.buttons[static_cast<size_t>(index)];
  if (in.dwMask & TBIF_COMMAND) b.command = in.idCommand;
  if (in.dwMask & TBIF_IMAGE) b.image = in.iImage;
  if (in.dwMask & TBIF_STATE) b.state = in.fsState;
  if (in.dwMask & TBIF_STYLE) b.style = in.fsStyle;
  if (in.dwMask & TBIF_LPARAM) b.data = in.lParam;
  if (in.dwMask & TBIF_SIZE) b.width = in.cx;
  if (in.dwMask & TBIF_TEXT) b.text = in.pszText ? in.pszText : "";
  changed(hwnd, st);
  return TRUE;
}

int getButtonInfo(HWND hwnd, const ToolbarState& st, int index, TBBUTTONINFOA& out) {
  const Button& b = st.buttons[static_cast<size_t>(index)];
  if (out.dwMask & TBIF_COMMAND) out.idCommand = b.command;
  if (out.dwMask & TBIF_IMAGE) out.iImage = b.image;
  if (out.dwMask & TBIF_STATE) out.fsState = b.state;
  if (out.dwMask & TBIF_STYLE) out.fsStyle = b.style;
  if (out.dwMask & TBIF_LPARAM) out.lParam = b.data;
  if (out.dwMask & TBIF_SIZE) {
    // The laid-out width is reported, not the stored width.
    RECT r = buttonRect(hwnd, st, index);
    out.cx = static_cast<WORD>(r.right - r.left);
  }
  if ((out.dwMask & TBIF_TEXT) && out.pszText && out.cchText > 0) {
    // Text is cut to cchText - 1 characters and always ends with a zero.
    size_t n = std::min(b.text.size(), static_cast<size_t>(out.cchText - 1));
    std::memcpy(out.pszText, b.text.data(), n);
    out.pszText[n] = '\0';
  }
  return index;
}

// Strings for TB_ADDSTRING: a resource string (split at its first character) or a list of
// NUL-terminated strings ending with an empty one.
int addStrings(ToolbarState& st, HINSTANCE instance, LPARAM value) {
  int first = static_cast<int>(st.strings.size());
  if (instance) {
    char buffer[1024] = {};
    int n = LoadString(instance, static_cast<UINT>(value), buffer, sizeof buffer);
    if (n <= 0) return -1;
    // The last character of the loaded string is the delimiter. "Open|Save|" adds "Open" and
    // "Save", and the call returns the index of "Open".
    char delimiter = buffer[n - 1];
    std::string all(buffer, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t at; (at = all.find(delimiter, start)) != std::string::npos; start = at + 1)
      st.strings.push_back(all.substr(start, at - start));
    return first;
  }
  auto* p = reinterpret_cast<const char*>(value);
  if (!p) return -1;
  // The list ends at the first empty string, i.e. two zeros in a row.
  while (*p) {
    st.strings.emplace_back(p);
    p += std::strlen(p) + 1;
  }
  return first;
}

// TTN_GETDISPINFO from our tooltip: the parent answers TBN_GETINFOTIP or the tooltip's own
// question, passed on to it.
void tipText(HWND hwnd, ToolbarState& st, NMTTDISPINFOA& info) {
  char buffer[INFOTIPSIZE] = {};
  NMTBGETINFOTIPA ask{};
  ask.pszText = buffer;
  ask.cchTextMax = sizeof buffer;
  // idFrom is the button's command id, and the button's data is passed along when that command
  // exists.
  ask.iItem = static_cast<int>(info.hdr.idFrom);
  int index = indexOfCommand(st, ask.iItem);
  if (index >= 0) ask.lParam = static_cast<LPARAM>(st.buttons[static_cast<size_t>(index)].data);
  notify(hwnd, st, TBN_GETINFOTIPA, &ask.hdr);
  // Forcing a zero at the end bounds whatever the parent wrote.
  buffer[sizeof buffer - 1] = '\0';
  if (buffer[0]) {
    // The text is kept in the state, so the pointer handed to the tooltip stays valid after this
    // returns, until the next tip text is stored.
    st.tipText = buffer;
    info.lpszText = st.tipText.data();
    return;
  }
  HWND target = notifyWindow(hwnd, st);
  // With no info tip from the parent, the tooltip's own TTN_GETDISPINFO question is forwarded
  // unchanged.
  if (target) SendMessage(target, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void createTooltip(HWND hwnd, ToolbarState& st) {
  // The tooltip is owned by the toolbar and created with TTS_ALWAYSTIP. ownTooltip records whether
  // the creation succeeded.
  st.tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd, nullptr,
                              nullptr, nullptr);
  st.ownTooltip = st.tooltip != nullptr;
}

void relayToTooltip(HWND hwnd, const ToolbarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!st.tooltip) return;
  MSG m{};
  // The toolbar is named as the target window, so the tooltip matches tools in the toolbar's
  // client coordinates.
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  SendMessage(st.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
}

BOOL setStateBit(HWND hwnd, ToolbarState& st, int command, BYTE bit, bool on) {
  int i = indexOfCommand(st, command);
  if (i < 0) return FALSE;
  Button& b = st.buttons[static_cast<size_t>(i)];
  BYTE old = b.state;
  b.state = on ? (b.state | bit) : (b.state & ~bit);
  // Only a real change of the hidden bit lays the buttons out again; every other change just
  // repaints.
  if (bit == TBSTATE_HIDDEN && old != b.state)
    changed(hwnd, st);
  else
    InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT stateBit(const ToolbarState& st, int command, BYTE bit) {
  int i = indexOfCommand(st, command);
  // An unknown command gives -1, otherwise TRUE or FALSE for the bit.
  if (i < 0) return -1;
  return (st.buttons[static_cast<size_t>(i)].state & bit) ? TRUE : FALSE;
}

}  // namespace skarn::controls::toolbar
