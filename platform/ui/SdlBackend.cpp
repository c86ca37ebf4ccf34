#include "platform/ui/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/Process.h"
#include "platform/base/TerminationSignals.h"
#include "platform/base/WakeEvent.h"
#include "platform/base/Thread.h"
#include "platform/ui/Display.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/InputQueue.h"
#include "platform/ui/PixelBuffer.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/SdlKeys.h"
#include "platform/ui/SdlLibrary.h"
#include "platform/ui/SdlStartEnvironment.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

namespace {

InputQueue::Button buttonFor(uint8_t b) {
  return b == SDL_BUTTON_RIGHT    ? InputQueue::Right
         : b == SDL_BUTTON_MIDDLE ? InputQueue::Middle
                                  : InputQueue::Left;
}

}  // namespace

SdlBackend::~SdlBackend() {
  // SDL is left to the process's end: destroying windows here could run on the wrong thread.
}

bool SdlBackend::onBackendThread() {
  if (m_failed) return false;
  if (!m_started) {
    // The window surfaces are plain memory shown by the X server: a GL renderer (software GL on
    // most X servers without a GPU) would only burn processor time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click that gives a window the focus is a click like any other (SDL drops it otherwise,
    // which lost the first click on a menu or list under a window manager).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (std::string windowClass = Display::applicationClass(); !windowClass.empty()) {
      SDL_SetHint(SDL_HINT_APP_NAME, windowClass.c_str());
      ::setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
    }
    // A write to a display that has gone fails and is found as the display lost, said and ended as
    // the session's end, instead of SIGPIPE ending the process there unsaved.
    TerminationSignals::holdBrokenPipes();
    // Only a display a person sees: without this SDL falls back to its off-screen driver when no
    // X or Wayland server answers, and the windows would be shown nowhere.
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
    if (!chosenDriver || !*chosenDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    SdlStartEnvironment::composeInUtf8();
    const bool noSessionBus = !SdlStartEnvironment::sessionBusToFind();
    if (noSessionBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const bool initialised = startSdl();
    if (initialised) {
      SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // presses outside the windows (holdPointer)
      SDL_StartTextInput();
    }
    if (noSessionBus) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!initialised) {
      m_startError = std::string("no display server answers: ") + SDL_GetError();
      // A program that asked to open the display says why it ends; another runs on without it.
      if (!m_opening) std::fprintf(stderr, "sdl display: %s; running headless\n", m_startError.c_str());
      m_failed = true;
      return false;
    }
    // A window that is never shown: SDL tells the display's connection through a window, and (off X)
    // sleeps on the connection only while it has a window to wake it through; with none (a program
    // whose windows are all hidden, or not made yet) it would look for events every millisecond.
    m_waker = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    m_connection = connectionOf(m_waker);
    m_wake = std::make_unique<WakeEvent>();
    if (!m_wake->valid()) m_connection = -1;
    m_thread = std::this_thread::get_id();
    endWithTheDisplay();
    m_started = true;  // last: other threads read the members above once they see it
  }
  return m_thread == std::this_thread::get_id();
}

bool SdlBackend::open(std::string* why) {
  SessionEnd::Opening opening;
  m_opening = true;
  const bool opened = onBackendThread() || (m_started && !m_failed);
  m_opening = false;
  if (opened) return true;
  if (why) *why = m_failed ? m_startError : "the display is served by another thread";
  return false;
}

bool SdlBackend::servesThisThread() const {
  return m_started && !m_failed && m_thread == std::this_thread::get_id();
}

bool SdlBackend::setClipboardText(const std::string& text) {
  return onBackendThread() && SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SdlBackend::clipboardText() {
  if (!onBackendThread() || !SDL_HasClipboardText()) return std::nullopt;
  char* text = readingTheDisplay([] { return SDL_GetClipboardText(); });
  if (!text) return std::nullopt;
  std::string out = text;
  SDL_free(text);
  return out;
}

std::optional<RECT> SdlBackend::screen() {
  return displayRect(false);
}

std::optional<RECT> SdlBackend::workArea() {
  return displayRect(true);
}

// Asked before any window is shown (start-up places its main window first), the display starts on
// the main thread; other threads take the last answer. The work area is read from the display
// again at most twice a second: a panel may come or go, and each reading asks the X server.
std::optional<RECT> SdlBackend::displayRect(bool usable) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point workAreaRead;
  const bool mayStart = m_started || GetCurrentThreadId() == GetCurrentProcessId();
  if (mayStart && onBackendThread()) {
    const bool stale = !m_workArea || Clock::now() - workAreaRead > std::chrono::milliseconds(500);
    SDL_Rect r;
    if (lost()) {
      // Found gone by the start above: the last answers stand.
    } else if (!usable && SDL_GetDisplayBounds(0, &r) == 0) {
      std::lock_guard lock(m_displayMutex);
      m_screen = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    } else if (usable && stale && SDL_GetDisplayUsableBounds(0, &r) == 0) {
      workAreaRead = Clock::now();
      std::lock_guard lock(m_displayMutex);
      m_workArea = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    }
  }
  std::lock_guard lock(m_displayMutex);
  return usable ? m_workArea : m_screen;
}

// The frame a window manager puts round a window, seen while the window is in its normal state (a
// maximised window may lose its borders).
void SdlBackend::noteExtents(Native& n) {
  if (lost() || n.popup || (SDL_GetWindowFlags(n.window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
    return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (lost() || SDL_GetWindowBordersSize(n.window, &top, &left, &bottom, &right) != 0) return;
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;  // not framed (yet)
  n.extents = RECT{left, top, right, bottom};
  m_extents = n.extents;
}

std::optional<RECT> SdlBackend::frameExtents(HWND hwnd) {
  if (!onBackendThread()) return m_started ? m_extents : std::nullopt;
  if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
    noteExtents(it->second);
    if (it->second.extents) return it->second.extents;
  }
  if (!m_extents && !m_extentsAsked && !lost()) {
    m_extentsAsked = true;
    m_extents = askWindowManagerForExtents();
  }
  return m_extents;
}

namespace {

int widthOf(const RECT& r) {
  return std::max(1, static_cast<int>(r.right - r.left));
}

int heightOf(const RECT& r) {
  return std::max(1, static_cast<int>(r.bottom - r.top));
}

}  // namespace

void SdlBackend::create(HWND hwnd, const RECT& r, const char* title) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  const bool managed = frameIsWindowManagers(style);
  const bool popup = !managed && (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  Uint32 flags = SDL_WINDOW_HIDDEN;  // shown once the window manager was told what it is
  if (managed && (style & WS_THICKFRAME)) flags |= SDL_WINDOW_RESIZABLE;
  if (managed && (style & WS_MAXIMIZE)) flags |= SDL_WINDOW_MAXIMIZED;  // shown maximised from the start
  if (popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  if (!managed && !popup) flags |= SDL_WINDOW_BORDERLESS;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  // A maximised window is given its normal rectangle, which the window manager restores it to.
  RECT place = r;
  if (flags & SDL_WINDOW_MAXIMIZED) {
    auto& wm = WindowManager::get();
    UiLock lock(wm.mutex());
    if (Window* window = wm.find(hwnd)) place = window->normal;
  }
  // A window manager puts the top left corner of its frame where a new window asks to be: the
  // window itself goes that far inside it.
  if (managed)
    if (std::optional<RECT> frame = frameExtents(hwnd)) OffsetRect(&place, -frame->left, -frame->top);
  if (lost()) return;
  SDL_Window* w = SDL_CreateWindow(title, place.left, place.top, widthOf(place), heightOf(place), flags);
  if (!w || lost()) return;
  if (flags & SDL_WINDOW_RESIZABLE) {
    MINMAXINFO limits{};
    limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = {0x7FFF, 0x7FFF};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if (lost()) return;
    SDL_SetWindowMinimumSize(w, std::max<int>(1, limits.ptMinTrackSize.x),
                             std::max<int>(1, limits.ptMinTrackSize.y));
  }
  m_windows[hwnd] = Native{w, r, popup, true, nullptr, std::nullopt};
  if (!popup) showIcon(hwnd, m_windows[hwnd]);
  if (managed) describeDialog(hwnd, w, style, exStyle);
  if (std::erase(m_shownInactive, hwnd) && !popup) askNotToBeFocused(w);  // a pop-up is not the manager's
  readingTheDisplay([w] { SDL_ShowWindow(w); });
  if (popup && isMenu(hwnd)) grabKeyboard(hwnd);
  if (managed && modalOver(hwnd) && !lost())
    SDL_RaiseWindow(w);  // asks the window manager for the keyboard too
}

// The window's owner is disabled while it is shown: a modal dialog or message box over it.
bool SdlBackend::modalOver(HWND hwnd) {
  HWND owner = GetWindow(hwnd, GW_OWNER);
  return owner && !IsWindowEnabled(GetAncestor(owner, GA_ROOT));
}

// The top modal dialog over a disabled window: the shown dialog it owns (the last one made), or,
// where a dialog of that one's own has disabled it in turn, the top one over that.
HWND SdlBackend::modalDialogOf(HWND hwnd) {
  if (IsWindowEnabled(hwnd)) return nullptr;
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    const auto& [h, n] = *it;
    HWND owner = GetWindow(h, GW_OWNER);
    if (n.popup || !owner || GetAncestor(owner, GA_ROOT) != hwnd || !IsWindowVisible(h)) continue;
    if (IsWindowEnabled(h)) return h;
    if (HWND further = modalDialogOf(h)) return further;
  }
  return nullptr;
}

// The top modal dialog over a window (not a pop-up) is raised and given the keyboard; false when
// there is none.
bool SdlBackend::raiseDialogOver(HWND hwnd) {
  HWND dialog = m_windows[hwnd].popup ? nullptr : modalDialogOf(hwnd);
  auto it = m_windows.find(dialog);
  if (it == m_windows.end() || lost()) return false;
  SDL_RaiseWindow(it->second.window);
  if (!lost()) SDL_SetWindowInputFocus(it->second.window);
  return true;
}

namespace {

// A picture of 0xAARRGGBB pixels for SDL (which copies it where it keeps it); null for none.
SDL_Surface* surfaceOf(std::vector<uint32_t>& pixels, int width, int height) {
  if (pixels.empty()) return nullptr;
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

SDL_Cursor* SdlBackend::cursorFor(HCURSOR cursor) {
  static constexpr std::pair<ULONG_PTR, SDL_SystemCursor> kSystem[] = {
      {32512, SDL_SYSTEM_CURSOR_ARROW},     {32513, SDL_SYSTEM_CURSOR_IBEAM},
      {32514, SDL_SYSTEM_CURSOR_WAIT},      {32515, SDL_SYSTEM_CURSOR_CROSSHAIR},
      {32516, SDL_SYSTEM_CURSOR_ARROW},     {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
      {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE},
      {32645, SDL_SYSTEM_CURSOR_SIZENS},    {32646, SDL_SYSTEM_CURSOR_SIZEALL},
      {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
      {32650, SDL_SYSTEM_CURSOR_WAITARROW},
  };
  auto [it, inserted] = m_cursors.try_emplace(cursor, nullptr);
  if (!inserted) return it->second;
  for (auto [id, kind] : kSystem)
    if (LoadCursor(nullptr, MAKEINTRESOURCE(id)) == cursor) return it->second = SDL_CreateSystemCursor(kind);
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = IconStore::pixels(cursor, width, height);
  if (SDL_Surface* picture = surfaceOf(pixels, width, height)) {
    const POINT hot = IconStore::hotSpot(cursor);
    it->second = SDL_CreateColorCursor(picture, hot.x, hot.y);
    SDL_FreeSurface(picture);
  }
  return it->second;
}

// The pointer shows the cursor last set (the display's own arrow for none or one it cannot show).
void SdlBackend::showCursor() {
  HCURSOR cursor = GetCursor();
  if (cursor == m_cursor || lost()) return;
  m_cursor = cursor;
  SDL_Cursor* shown = cursor ? cursorFor(cursor) : nullptr;
  if (!lost()) SDL_SetCursor(shown ? shown : SDL_GetDefaultCursor());
}

void SdlBackend::topLevelChanged(HWND hwnd) {
  if (!onBackendThread()) return;
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return;
  bool visible = IsWindowVisible(hwnd);
  char title[256];
  GetWindowText(hwnd, title, sizeof title);
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) {
    if (visible) create(hwnd, r, title);  // made when first shown
    return;
  }
  Native& n = it->second;
  if (std::strcmp(SDL_GetWindowTitle(n.window), title) != 0) SDL_SetWindowTitle(n.window, title);
  showIcon(hwnd, n);
  if (lost()) return;
  keepAbove(hwnd, n);
  const DWORD state = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & (WS_MINIMIZE | WS_MAXIMIZE);
  const Uint32 flags = SDL_GetWindowFlags(n.window);
  // Only what changed goes to the display: a window manager answers each request, and a move or
  // size it made itself must not go back to it. A minimised window keeps its place there, and the
  // window manager sizes a maximised one.
  const bool placed = !m_following && !(state & WS_MINIMIZE) && !(flags & SDL_WINDOW_MAXIMIZED);
  if (placed && (r.left != n.shown.left || r.top != n.shown.top))
    SDL_SetWindowPosition(n.window, r.left, r.top);
  if (placed && (widthOf(r) != widthOf(n.shown) || heightOf(r) != heightOf(n.shown)) && !lost())
    SDL_SetWindowSize(n.window, widthOf(r), heightOf(r));
  if (!(state & WS_MINIMIZE)) n.shown = r;
  if (!m_following) askForState(n.window, state, flags);
  if (lost()) return;
  const bool shown = flags & SDL_WINDOW_SHOWN;
  if (visible && !shown && !(state & WS_MINIMIZE)) {
    readingTheDisplay([&n] { SDL_ShowWindow(n.window); });
    n.exposed = true;
    if (n.popup && isMenu(hwnd)) grabKeyboard(hwnd);
  } else if (!visible && shown) {
    if (m_keyboardGrab == hwnd) releaseKeyboard();
    readingTheDisplay([&n] { SDL_HideWindow(n.window); });
  }
}

// A top-most window (made one after it was shown, or no longer one) is kept above the other windows
// by the window manager, as a window that asks for it is: on the desktop shown, until it closes.
void SdlBackend::keepAbove(HWND hwnd, Native& n) {
  const bool topMost = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)) & WS_EX_TOPMOST;
  const bool above = SDL_GetWindowFlags(n.window) & SDL_WINDOW_ALWAYS_ON_TOP;
  if (topMost != above) SDL_SetWindowAlwaysOnTop(n.window, topMost ? SDL_TRUE : SDL_FALSE);
}

// The window's icon (WM_SETICON, else its class's) is the one the window manager and the task bar
// show for it.
void SdlBackend::showIcon(HWND hwnd, Native& n) {
  auto icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessage(hwnd, WM_GETICON, ICON_SMALL2, 0));
  if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtr(hwnd, GCLP_HICON));
  if (icon == n.icon || lost()) return;
  n.icon = icon;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels = IconStore::pixels(icon, width, height);
  if (SDL_Surface* picture = surfaceOf(pixels, width, height)) {
    SDL_SetWindowIcon(n.window, picture);
    SDL_FreeSurface(picture);
  }
}

bool SdlBackend::isMenu(HWND hwnd) {
  char name[16] = {};
  GetClassName(hwnd, name, sizeof name);
  return std::strcmp(name, "#32768") == 0;
}

// The program maximised, minimised or restored the window (ShowWindow): the window manager is asked
// to do the same.
void SdlBackend::askForState(SDL_Window* window, DWORD state, Uint32 flags) {
  if (lost()) return;
  if ((state & WS_MAXIMIZE) && !(flags & SDL_WINDOW_MAXIMIZED))
    SDL_MaximizeWindow(window);
  else if ((state & WS_MINIMIZE) && !(flags & SDL_WINDOW_MINIMIZED))
    SDL_MinimizeWindow(window);
  else if (!state && (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
    readingTheDisplay([window] { SDL_RestoreWindow(window); });
}

// The window manager maximised, minimised or restored the window: its style follows (IsZoomed,
// IsIconic) and the window hears of it as WM_SIZE. A minimised window keeps its rectangle.
void SdlBackend::followState(HWND hwnd) {
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end() || it->second.popup || lost()) return;
  const Uint32 flags = SDL_GetWindowFlags(it->second.window);
  const DWORD state = (flags & SDL_WINDOW_MINIMIZED)   ? WS_MINIMIZE
                      : (flags & SDL_WINDOW_MAXIMIZED) ? WS_MAXIMIZE
                                                       : 0;
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  if ((style & (WS_MINIMIZE | WS_MAXIMIZE)) == state) return;
  m_following = true;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state));
  RECT now{};
  GetWindowRect(hwnd, &now);
  const RECT shown = it->second.shown;
  if (state != WS_MINIMIZE && std::memcmp(&now, &shown, sizeof now) != 0) {
    // Back from a minimising of the program's own, which put the window out of sight.
    SetWindowPos(hwnd, nullptr, shown.left, shown.top, widthOf(shown), heightOf(shown),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    RECT client{};
    GetClientRect(hwnd, &client);
    const WPARAM kind = state == WS_MINIMIZE   ? SIZE_MINIMIZED
                        : state == WS_MAXIMIZE ? SIZE_MAXIMIZED
                                               : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, state == WS_MINIMIZE ? 0 : MAKELPARAM(client.right, client.bottom));
  }
  m_following = false;
}

void SdlBackend::topLevelDestroyed(HWND hwnd) {
  if (!servesThisThread()) return;
  std::erase(m_shownInactive, hwnd);
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) return;
  if (m_keyboardGrab == hwnd) releaseKeyboard();
  readingTheDisplay([window = it->second.window] { SDL_DestroyWindow(window); });
  m_windows.erase(it);
}

void SdlBackend::topLevelActivated(HWND hwnd) {
  if (!servesThisThread()) return;
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end() || it->second.popup) return;
  const Uint32 flags = SDL_GetWindowFlags(it->second.window);
  if (lost()) return;
  if ((flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_INPUT_FOCUS))
    SDL_SetWindowInputFocus(it->second.window);
}

void SdlBackend::topLevelShownInactive(HWND hwnd) {
  if (!servesThisThread()) return;
  if (auto it = m_windows.find(hwnd); it != m_windows.end()) {
    if (!it->second.popup) askNotToBeFocused(it->second.window);
  } else if (std::find(m_shownInactive.begin(), m_shownInactive.end(), hwnd) == m_shownInactive.end())
    m_shownInactive.push_back(hwnd);  // made when it shows
}

bool SdlBackend::hasNativeWindow(HWND hwnd) {
  return m_windows.count(hwnd) != 0;
}

HWND SdlBackend::windowOf(uint32_t id) const {
  if (lost()) return nullptr;
  for (const auto& [h, n] : m_windows)
    if (SDL_GetWindowID(n.window) == id) return h;
  return nullptr;
}

// Copies the windows drawn into since they were last shown (and those the display lost) to it.
void SdlBackend::present() {
  auto& wm = WindowManager::get();
  for (auto& [hwnd, native] : m_windows) {
    if (lost()) return;
    std::shared_ptr<PixelBuffer> surface;
    bool watched = false, whole = false;
    DWORD thread = 0;
    {
      UiLock lock(wm.mutex());
      Window* w = wm.find(hwnd);
      if (!w || !(w->style & WS_VISIBLE) || !(w->surfaceDrawn || native.exposed)) continue;
      w->surfaceDrawn = false;
      surface = surfaceOfLocked(*w);
      watched = DisplayMarks::watches(*w);
      whole = watched && DisplayMarks::paintedWhole(wm, *w);
      thread = w->threadId;
    }
    native.exposed = false;
    surface->flush();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
        surface->row(0), surface->width(), surface->height(), 32, surface->stride(), SDL_PIXELFORMAT_RGB888);
    SDL_Surface* dst = lost() ? nullptr : SDL_GetWindowSurface(native.window);
    if (src && dst && !lost()) {
      SDL_BlitSurface(src, nullptr, dst, nullptr);
      SDL_UpdateWindowSurface(native.window);
      if (watched) DisplayMarks::shown(thread, whole);
    }
    if (src) SDL_FreeSurface(src);
  }
}

// The window manager moved or sized a window: the window follows (WM_MOVE, WM_SIZE).
void SdlBackend::followDisplay(HWND hwnd, const SDL_WindowEvent& e) {
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) return;
  RECT& shown = it->second.shown;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  int x = shown.left, y = shown.top, cx = widthOf(shown), cy = heightOf(shown);
  if (e.event == SDL_WINDOWEVENT_MOVED) {
    if (e.data1 == x && e.data2 == y) return;
    x = e.data1;
    y = e.data2;
    flags |= SWP_NOSIZE;
  } else {
    if (e.data1 == cx && e.data2 == cy) return;
    cx = e.data1;
    cy = e.data2;
    flags |= SWP_NOMOVE;
    it->second.exposed = true;
  }
  shown = RECT{x, y, x + cx, y + cy};
  m_following = true;
  SetWindowPos(hwnd, nullptr, x, y, cx, cy, flags);
  m_following = false;
}

void SdlBackend::handle(const SDL_Event& e) {
  auto screenPoint = [&](uint32_t windowId, int x, int y) {
    RECT r{};
    if (HWND h = windowOf(windowId)) GetWindowRect(h, &r);
    return POINT{r.left + x, r.top + y};
  };
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      POINT p = screenPoint(e.motion.windowID, e.motion.x, e.motion.y);
      InputQueue::moveMouse(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (m_focusLeft) followFocusAway();  // the input that comes after it finds the program there
      POINT p = screenPoint(e.button.windowID, e.button.x, e.button.y);
      // A press or release where the pointer already is moves nothing: a mouse move with the button
      // down would read as the start of a drag.
      POINT cursor{};
      if (!GetCursorPos(&cursor) || cursor.x != p.x || cursor.y != p.y) InputQueue::moveMouse(p.x, p.y);
      if (e.type == SDL_MOUSEBUTTONDOWN)
        InputQueue::mouseDown(buttonFor(e.button.button));
      else
        InputQueue::mouseUp(buttonFor(e.button.button));
      break;
    }
    case SDL_MOUSEWHEEL:
      InputQueue::wheel(e.wheel.y * WHEEL_DELTA);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (m_focusLeft) followFocusAway();
      takeKey(e.key);
      break;
    case SDL_TEXTINPUT:
      typeText(e.text.text);
      break;
    case SDL_SYSWMEVENT:
      windowSystemEvent(e);
      break;
    case SDL_DROPBEGIN:
      m_droppedFiles.clear();
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        m_droppedFiles.push_back(e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    case SDL_DROPCOMPLETE:
      deliverDroppedFiles(e.drop.windowID);
      break;
    case SDL_WINDOWEVENT: {
      HWND h = windowOf(e.window.windowID);
      if (!h) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // The window manager's close button or a pager's close: a window under a modal dialog
          // stays, and the dialog is raised over it.
          if (InputQueue::closeWindow(h) != h) raiseDialogOver(h);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // A window under a modal dialog (a click on it) gives the keyboard to the dialog, which
          // is raised over it.
          if (!raiseDialogOver(h) && !m_windows[h].popup) focusCameBack(h);
          regrabKeyboard();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          m_focusLeft = true;  // to another window of ours, or away: seen once the batch is taken
          regrabKeyboard();
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          followState(h);
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          followState(h);  // first: a maximised window's size is no normal size
          followDisplay(h, e.window);
          noteExtents(m_windows[h]);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
          m_windows[h].exposed = true;
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

// A key of the display. What it types comes from the keyboard layout, as the text that follows it
// (shifted and AltGr characters, dead keys, Compose, an input method): the key itself types nothing
// but still works as its virtual key (accelerators, caret moves). A key pressed with Ctrl or Alt
// types what the window layer makes of it (a control character, a menu's mnemonic) and its text is
// left out. An Alt key the layout makes something else (AltGr, Compose) is no key of the window
// layer's: never Alt.
void SdlBackend::takeKey(const SDL_KeyboardEvent& key) {
  int vk = virtualKeyFor(key.keysym);
  if (std::exchange(m_notAlt, false) && vk == VK_MENU) vk = 0;
  m_textDropped = false;
  if (key.type == SDL_KEYUP) {
    if (vk) InputQueue::keyUp(vk);
    return;
  }
  if (isModifier(vk)) {
    InputQueue::keyDown(vk);
    return;
  }
  m_textDropped = ((GetAsyncKeyState(VK_CONTROL) | GetAsyncKeyState(VK_MENU)) & 0x8000) != 0;
  if (!m_textDropped && typesCharacter(vk))
    InputQueue::layoutKeyDown(vk);
  else if (vk)
    InputQueue::keyDown(vk);
}

void SdlBackend::typeText(const char* text) {
  if (!std::exchange(m_textDropped, false)) InputQueue::layoutText(text);
}

void SdlBackend::wake() {
  if (!m_started || m_failed) return;
  if (m_connection >= 0) {
    m_wake->set();
    return;
  }
  SDL_Event e{};
  e.type = SDL_USEREVENT;  // handled as nothing: it only ends the wait
  SDL_PushEvent(&e);
}

// SDL tells the window of a drop but not the point: the pointer's position stands for it (the
// window's centre when the pointer is elsewhere).
void SdlBackend::deliverDroppedFiles(uint32_t sdlWindowId) {
  std::vector<std::string> files = std::move(m_droppedFiles);
  m_droppedFiles.clear();
  HWND h = windowOf(sdlWindowId);
  RECT r{};
  if (files.empty() || !h || !GetWindowRect(h, &r) || lost()) return;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(m_windows[h].window, &wx, &wy);
  POINT p{r.left + gx - wx, r.top + gy - wy};
  if (!PtInRect(&r, p)) p = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  DragDrop::dropFiles(p, files);
}

// SDL's start of text input has the input method of each window drop the composition it holds
// (X's own input method forgets a dead key or a begun Compose sequence). Done at once on the
// backend's thread, so keys the display sends after the move are read without it; asked for on
// another thread, the backend's thread is woken and does it before it next reads the display.
void SdlBackend::endComposition() {
  m_compositionToEnd = true;
  if (servesThisThread())
    endPendingComposition();
  else
    wake();
}

void SdlBackend::endPendingComposition() {
  if (m_compositionToEnd.exchange(false) && !lost()) SDL_StartTextInput();
}

bool SdlBackend::waitForEvents(uint32_t ms) {
  if (!servesThisThread()) return false;
  endPendingComposition();
  present();
  showCursor();
  holdPointer();
  SDL_Event e;
  if (nextEvent(e, ms)) {
    handle(e);
    while (pollEvent(e)) handle(e);
    if (m_focusLeft) followFocusAway();
  }
  return true;
}

// The display's next event, waiting up to `ms` for it. On X the thread sleeps on the display's
// connection and the backend's wake-up itself, as SDL would but for its wake-up, which another
// thread would send over the display: a thread that found the display gone there could neither
// save nor end the session. A wake-up or a connection that had nothing for SDL ends the wait without
// an event.
bool SdlBackend::nextEvent(SDL_Event& e, uint32_t ms) {
  const int timeout = ms == kForever ? -1 : static_cast<int>(std::min<uint32_t>(ms, INT32_MAX));
  if (m_connection < 0) return readingTheDisplay([&] { return SDL_WaitEventTimeout(&e, timeout) != 0; });
  if (pollEvent(e)) return true;
  if (ms == 0) return false;
  const auto until = ms == kForever ? std::chrono::steady_clock::time_point::max()
                                    : std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  if (lost()) return false;
  m_wake->waitWith(m_connection, until);
  endPendingComposition();
  return pollEvent(e);
}

bool SdlBackend::pollEvent(SDL_Event& e) {
  return readingTheDisplay([&] { return SDL_PollEvent(&e) != 0; });
}

// A window of ours lost the display's keyboard and none has it now (SDL's state is that of the last
// events it read, so a focus moving between our windows is not taken for one leaving): another
// program has it, and the desktop goes to the background. Looked at once the events that came
// together are taken, and before input that came after the loss. While a menu holds the keyboard it
// is left until the menu closes.
void SdlBackend::followFocusAway() {
  if (m_keyboardGrab) return;  // an open menu has the keys whatever has the focus: looked at once it closes
  m_focusLeft = false;
  if (lost() || SDL_GetKeyboardFocus()) return;
  HWND active = GetActiveWindow();
  if (!active) return;
  if (!m_inBackground) tellActivation(false);
  m_inBackground = true;
  m_activeBefore = active;
  m_focusBefore = GetFocus();
  SetActiveWindow(nullptr);  // WM_KILLFOCUS, WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE)
}

// The window that takes the keyboard a window was given: a window disabled by a modal dialog or
// message box hands it to that box (a window manager may focus the owner again after the box is
// shown, when the window before the box goes away), and the display is told so.
HWND SdlBackend::keyboardOwnerFor(HWND hwnd) {
  if (IsWindowEnabled(hwnd)) return hwnd;
  HWND popup = GetLastActivePopup(hwnd);
  if (!popup || popup == hwnd || !IsWindowVisible(popup) || !IsWindowEnabled(popup)) return hwnd;
  auto it = m_windows.find(popup);
  if (it != m_windows.end() && !it->second.popup && !lost()) SDL_SetWindowInputFocus(it->second.window);
  return popup;
}

// A window of ours has the display's keyboard: it is the active window, and back from the
// background the control that had the focus in it has it again (unless its activation gave the
// focus to a control of its own).
void SdlBackend::focusCameBack(HWND hwnd) {
  const bool back = m_inBackground;
  m_inBackground = false;
  if (back) tellActivation(true);
  hwnd = keyboardOwnerFor(hwnd);
  if (GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
  HWND before = m_focusBefore;
  if (!back || hwnd != m_activeBefore || !before) return;
  m_focusBefore = m_activeBefore = nullptr;
  HWND focus = GetFocus();
  if ((!focus || focus == hwnd) && IsWindow(before) && IsChild(hwnd, before) && IsWindowVisible(before) &&
      IsWindowEnabled(before))
    SetFocus(before);
}

// WM_ACTIVATEAPP to each top-level window of this thread.
void SdlBackend::tellActivation(bool active) {
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        SendMessage(hwnd, WM_ACTIVATEAPP, static_cast<WPARAM>(lParam), 0);
        return TRUE;
      },
      active ? TRUE : FALSE);
}

}  // namespace skarn

void SkarnSdlBackend(std::unique_ptr<skarn::Backend>& made) {
  made = std::make_unique<skarn::SdlBackend>();
}
