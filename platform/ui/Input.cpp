// The keyboard: key state, character translation, hot keys and the key and text
// input of the input queue.
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/Imm.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/InputQueue.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Utf8Assembler.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

constexpr UINT kDoubleClickMs = 500;

struct KeyChar {
  int vk;
  char plain;
  char shifted;
};
constexpr KeyChar kOemKeys[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
};
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The character a key gives on a US keyboard, or 0.
int characterFor(int vk, bool shift, bool caps, bool ctrl) {
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    if (vk == VK_OEM_4) return 0x1B;
    if (vk == VK_OEM_5) return 0x1C;
    if (vk == VK_OEM_6) return 0x1D;
    if (vk == VK_RETURN) return '\n';
    if (vk == VK_BACK) return 0x7F;
    if (vk == VK_SPACE) return ' ';
    return 0;
  }
  if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? vk : vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_RETURN:
      return '\r';
    case VK_BACK:
      return '\b';
    case VK_TAB:
      return '\t';
    case VK_ESCAPE:
      return 0x1B;
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DECIMAL:
      return '.';
    case VK_DIVIDE:
      return '/';
    default:
      break;
  }
  for (const KeyChar& k : kOemKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

// The key (and whether Shift is needed) that types an ASCII character.
bool keyFor(char c, int& vk, bool& shift) {
  shift = false;
  if (c >= 'a' && c <= 'z') {
    vk = c - 'a' + 'A';
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    vk = c;
    shift = true;
    return true;
  }
  if (c >= '0' && c <= '9') {
    vk = c;
    return true;
  }
  for (int d = 0; d < 10; ++d)
    if (kShiftedDigits[d] == c) {
      vk = '0' + d;
      shift = true;
      return true;
    }
  switch (c) {
    case '\n':
    case '\r':
      vk = VK_RETURN;
      return true;
    case '\t':
      vk = VK_TAB;
      return true;
    case '\b':
      vk = VK_BACK;
      return true;
    default:
      break;
  }
  for (const KeyChar& k : kOemKeys) {
    if (k.plain == c) {
      vk = k.vk;
      return true;
    }
    if (k.shifted == c) {
      vk = k.vk;
      shift = true;
      return true;
    }
  }
  return false;
}

}  // namespace

void skarn::pushInput(Window& target, UINT msg, WPARAM wParam, LPARAM lParam, int key, bool down,
                      std::string text) {
  auto& wm = wmgr();
  InputMessage in;
  in.msg = MSG{target.handle, msg, wParam, lParam, static_cast<DWORD>(UiClock::nowMs()), wm.cursor};
  in.key = key;
  in.down = down;
  in.text = std::move(text);
  target.queue->input.push_back(in);
  target.queue->wake.notify_all();
}

bool skarn::takesInputLocked(WindowManager& wm, const Window& w) {
  const HWND desktop = wm.desktop();
  for (const Window* p = &w; p && p->handle != desktop; p = wm.find(p->parent))
    if (p->style & WS_DISABLED) return false;
  return true;
}

void skarn::setAsyncKey(BYTE* keys, int vk, bool down) {
  BYTE& k = keys[vk & 0xff];
  if (down) {
    if (!(k & 0x80)) k ^= 0x01;
    k |= 0x80;
  } else {
    k &= static_cast<BYTE>(~0x80);
  }
}

namespace {

struct HotKey {
  HWND hwnd;
  DWORD thread;
  int id;
  UINT modifiers;
  UINT vk;
};
std::vector<HotKey> g_hotKeys;  // guarded by the window manager's lock
std::string g_heldComposition;  // the input method's unfinished composition; guarded by that lock

UINT modifiersDown(const BYTE* keys) {
  UINT m = 0;
  if (keys[VK_MENU] & 0x80) m |= MOD_ALT;
  if (keys[VK_CONTROL] & 0x80) m |= MOD_CONTROL;
  if (keys[VK_SHIFT] & 0x80) m |= MOD_SHIFT;
  if ((keys[VK_LWIN] & 0x80) || (keys[VK_RWIN] & 0x80)) m |= MOD_WIN;
  return m;
}

// Posts WM_HOTKEY instead of the key press when the press makes a registered hot key (lock held).
bool takenAsHotKey(WindowManager& wm, int vk) {
  UINT mods = modifiersDown(wm.asyncKeys);
  for (const HotKey& h : g_hotKeys) {
    if (h.vk != static_cast<UINT>(vk) || (h.modifiers & ~MOD_NOREPEAT) != mods) continue;
    MSG m{h.hwnd,
          WM_HOTKEY,
          static_cast<WPARAM>(h.id),
          MAKELPARAM(mods, vk),
          static_cast<DWORD>(UiClock::nowMs()),
          wm.cursor};
    std::shared_ptr<MessageQueue> q;
    if (Window* w = wm.find(h.hwnd))
      q = w->queue;
    else if (!h.hwnd)
      q = wm.queueOf(h.thread);
    if (!q) continue;
    q->posted.push_back(m);
    q->wake.notify_all();
    return true;
  }
  return false;
}

// Keys typed ahead beyond this many are dropped, as a full queue drops them.
constexpr size_t kTypeAheadMax = 64;

// The key goes to the focus of the foreground window's thread, or to its active window when no
// window has the focus (lock held).
void deliverKey(WindowManager& wm, const MessageQueue::TypedKey& k) {
  Window* fg = wm.find(wm.foreground);
  if (!fg || !fg->queue) return;
  auto q = fg->queue;
  Window* target = wm.find(q->focus ? q->focus : q->active);
  if (!target) return;
  if (!takesInputLocked(wm, *target)) {
    if (q->typedAhead.size() >= kTypeAheadMax) return;
    q->typedAhead.push_back(k);
    if (!q->typedAhead.back().top) q->typedAhead.back().top = wm.foreground;
    return;
  }
  if (k.character) {
    // With no window of the thread holding the focus the active window takes it as a system
    // character, as TranslateMessage makes one of a key it got: a menu open over it chooses by it.
    pushInput(*target, q->focus ? WM_CHAR : WM_SYSCHAR, static_cast<unsigned char>(k.character), 1, 0, false);
    return;
  }
  bool sys = (k.alt && !k.ctrl) || k.vk == VK_F10 || k.vk == VK_MENU || !q->focus;
  UINT msg = sys ? (k.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (k.down ? WM_KEYDOWN : WM_KEYUP);
  LPARAM lp = 1 | (static_cast<LPARAM>(k.vk & 0xff) << 16);
  if (k.alt) lp |= 1 << 29;
  if (k.wasDown) lp |= 1 << 30;
  if (!k.down) lp |= static_cast<LPARAM>(0xC0000000u);
  pushInput(*target, msg, static_cast<WPARAM>(k.vk), lp, k.vk, k.down);
  target->queue->input.back().textApart = k.textApart;
}

void injectKey(int vk, bool down, bool textApart = false) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  bool wasDown = (wm.asyncKeys[vk & 0xff] & 0x80) != 0;
  setAsyncKey(wm.asyncKeys, vk, down);
  if (down && takenAsHotKey(wm, vk)) return;
  deliverKey(wm, {.vk = vk,
                  .down = down,
                  .wasDown = wasDown,
                  .alt = (wm.asyncKeys[VK_MENU] & 0x80) != 0,
                  .ctrl = (wm.asyncKeys[VK_CONTROL] & 0x80) != 0,
                  .textApart = textApart});
}

// The window with the keyboard focus in the foreground window's thread (lock held).
Window* focusOfForeground(WindowManager& wm) {
  Window* fg = wm.find(wm.foreground);
  if (!fg || !fg->queue) return nullptr;
  Window* focus = wm.find(fg->queue->focus);
  return focus && takesInputLocked(wm, *focus) ? focus : nullptr;
}

// An ASCII character as a WM_CHAR alone, where the keys go: typed ahead behind the key that typed
// it while the window that would take it is disabled.
void typeCharacter(char c) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  MessageQueue::TypedKey k;
  k.character = c;
  deliverKey(wm, k);
}

// An ASCII character as the key that types it (with Shift where needed), or as a WM_CHAR alone
// when no key types it.
void typeAscii(char c) {
  int vk;
  bool shift;
  if (!keyFor(c, vk, shift)) {
    typeCharacter(c);
    return;
  }
  if (shift) InputQueue::keyDown(VK_SHIFT);
  InputQueue::pressKey(vk);
  if (shift) InputQueue::keyUp(VK_SHIFT);
}

// The held composition ended by the first character of the text: the two as one composition.
// The text's other characters are left.
std::string_view endHeldComposition(std::string_view text) {
  std::string held;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    held = std::exchange(g_heldComposition, std::string());
  }
  if (held.empty() || text.empty()) return text;
  const std::vector<std::string_view> characters = Utf8Assembler::characters(text);
  if (characters.empty()) return text;
  const size_t end = static_cast<size_t>(characters.front().data() - text.data()) + characters.front().size();
  InputQueue::compose(held + std::string(characters.front()));
  return text.substr(end);
}

// UTF-8 text: each ASCII character through `ascii`, each run of others as one composition.
void typeRuns(std::string_view text, void (*ascii)(char)) {
  text = endHeldComposition(text);
  std::string_view::size_type beyondAscii = std::string_view::npos;  // start of the run being gathered
  for (size_t i = 0; i <= text.size(); ++i) {
    bool isAscii = i < text.size() && static_cast<unsigned char>(text[i]) < 0x80;
    if (i < text.size() && !isAscii) {
      if (beyondAscii == std::string_view::npos) beyondAscii = i;
      continue;
    }
    if (beyondAscii != std::string_view::npos) {
      InputQueue::compose(text.substr(beyondAscii, i - beyondAscii));
      beyondAscii = std::string_view::npos;
    }
    if (isAscii) ascii(text[i]);
  }
}

}  // namespace

void skarn::releaseTypedAheadLocked(WindowManager& wm, MessageQueue& q) {
  if (q.typedAhead.empty()) return;
  Window* target = wm.find(q.focus ? q.focus : q.active);
  if (!target || !takesInputLocked(wm, *target)) return;
  // Keys typed to a window since closed (a dialog ended meanwhile) were meant for nothing left.
  for (const MessageQueue::TypedKey& k : std::exchange(q.typedAhead, {}))
    if (wm.find(k.top)) deliverKey(wm, k);
}

SHORT GetKeyState(int virtualKey) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  BYTE k = wm.currentQueue()->keyState[virtualKey & 0xff];
  return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  return (wm.asyncKeys[virtualKey & 0xff] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* keyState) {
  if (!keyState) return FALSE;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  std::memcpy(keyState, wm.currentQueue()->keyState, 256);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  *point = wm.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  wm.cursor = {x, y};
  return TRUE;
}

UINT GetDoubleClickTime() {
  return kDoubleClickMs;
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  if (hwnd && !wm.find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  for (const HotKey& h : g_hotKeys)
    if ((h.vk == virtualKey && (h.modifiers & ~MOD_NOREPEAT) == (modifiers & ~MOD_NOREPEAT)) ||
        (h.hwnd == hwnd && h.id == id && (hwnd || h.thread == currentThreadId()))) {
      SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
      return FALSE;
    }
  wm.currentQueue();
  g_hotKeys.push_back({hwnd, currentThreadId(), id, modifiers, virtualKey});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  size_t n = std::erase_if(g_hotKeys, [&](const HotKey& h) {
    return h.hwnd == hwnd && h.id == id && (hwnd || h.thread == currentThreadId());
  });
  if (!n) SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
  return n > 0;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto& wm = wmgr();
  int ch;
  {
    UiLock lock(wm.mutex());
    const BYTE* keys = wm.currentQueue()->keyState;
    bool shift = keys[VK_SHIFT] & 0x80, caps = keys[VK_CAPITAL] & 0x01;
    bool ctrl = (keys[VK_CONTROL] & 0x80) && !(keys[VK_MENU] & 0x80);
    // The display's keyboard layout types that key's characters itself, after it.
    ch = wm.currentQueue()->keyTextApart ? 0 : characterFor(static_cast<int>(msg->wParam), shift, caps, ctrl);
  }
  if (ch)
    PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, static_cast<WPARAM>(ch),
                msg->lParam);
  return TRUE;
}

namespace skarn {

void InputQueue::keyDown(int virtualKey) {
  injectKey(virtualKey, true);
}
void InputQueue::keyUp(int virtualKey) {
  injectKey(virtualKey, false);
}

void InputQueue::pressKey(int virtualKey) {
  keyDown(virtualKey);
  keyUp(virtualKey);
}

void InputQueue::layoutKeyDown(int virtualKey) {
  injectKey(virtualKey, true, true);
}

void InputQueue::layoutText(std::string_view text) {
  typeRuns(text, typeCharacter);
}

void InputQueue::typeText(std::string_view text) {
  typeRuns(text, typeAscii);
}

void InputQueue::holdComposition(std::string_view held) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  g_heldComposition += held;
}

void InputQueue::dropHeldComposition() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  g_heldComposition.clear();
}

void InputQueue::compose(std::string_view text) {
  std::string result;
  for (std::string_view ch : Utf8Assembler::characters(text)) result += ch;
  if (result.empty()) return;
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* target = focusOfForeground(wm);
  if (!target) return;
  WPARAM last = InputMethod::pack(Utf8Assembler::characters(result).back());
  pushInput(*target, WM_IME_STARTCOMPOSITION, 0, 0, 0, false);
  pushInput(*target, WM_IME_COMPOSITION, last, GCS_RESULTSTR, 0, false, std::move(result));
  pushInput(*target, WM_IME_ENDCOMPOSITION, 0, 0, 0, false);
}

}  // namespace skarn
