// The parts of the sdl backend that speak to the X window manager and watch the display's
// connection: SDL's start (bounded, its connection watched from before it is made), the connection
// lost, frame extents, dialog hints, the keyboard grab and the pointer held by a popup. Apart from
// the rest of the backend because the window system's header brings macros (None, Bool, Status ...)
// that must reach no other code.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/base/TerminationSignals.h"
#include "platform/base/Thread.h"
#include "platform/ui/Display.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/InputQueue.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/SdlBackend.h"
#include "platform/ui/SdlLibrary.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowOps.h"

// Last: the window system's headers.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace skarn {

namespace {

struct XWindowOf {
  ::Display* display = nullptr;
  ::Window window = 0;
};

std::optional<XWindowOf> xWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return XWindowOf{info.info.x11.display, info.info.x11.window};
}

// The window manager lists the atom among the hints it honours (_NET_SUPPORTED).
bool windowManagerSupports(::Display* display, Atom hint) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False),
                         0, 4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, hint) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// _NET_FRAME_EXTENTS of a window: left, right, top, bottom.
std::optional<RECT> frameExtentsOf(::Display* display, ::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<RECT> found;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* v = reinterpret_cast<const long*>(data);
    found = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[2]), static_cast<LONG>(v[1]),
                 static_cast<LONG>(v[3])};
  }
  if (data) XFree(data);
  return found;
}

// The keyboard layout makes the key an Alt key (not a level shift such as AltGr, nor Compose).
bool layoutMakesAlt(const XKeyEvent& key) {
  const KeySym sym =
      XkbKeycodeToKeysym(key.display, static_cast<KeyCode>(key.keycode), XkbGroupForCoreState(key.state), 0);
  return sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R;
}

}  // namespace

namespace {

SdlBackend* g_endsWithTheDisplay = nullptr;

}  // namespace

int SdlBackend::connectionOf(SDL_Window* window) {
  std::optional<XWindowOf> x = xWindowOf(window);
  return x ? ConnectionNumber(x->display) : -1;
}

// The connection to the display broke (the X server ended). The window system tells it from within
// the call that met it. Once told, it leaves the connection alone, and that call and every later one
// return with nothing done (instead of the process ending with exit(), whose exit handlers would tear
// down what other threads still use). What the thread was doing, a dialog closing and its caller
// storing the result, goes on to its end before the session ends.
// From before SDL opens its connection: the window system tells a broken connection first to this
// handler, then to the connection's own exit handler (endWithTheDisplay), whose default is exit(1)
// unsaid. Until that one is set, while SDL starts, the thread does not go back into the call.
void SdlBackend::watchTheConnection() {
  g_endsWithTheDisplay = this;
  XSetIOErrorHandler([](::Display*) -> int {
    if (!g_endsWithTheDisplay->m_started) g_endsWithTheDisplay->displayLostWhileStarting();
    return 0;  // said once, by the connection's exit handler
  });
}

void SdlBackend::endWithTheDisplay() {
  if (std::optional<XWindowOf> x = xWindowOf(m_waker))
    XSetIOErrorExitHandler(
        x->display, [](::Display*, void*) { g_endsWithTheDisplay->displayLost(); }, nullptr);
}

// Only the backend's thread speaks to the display, so it is the one that finds it gone. From then on
// nothing calls SDL, and the session ends as at a termination signal: the windows are asked and told
// from a thread of its own, served once this thread looks at its queue again. Found while SDL reads
// the display's events or waits for its answer (readingTheDisplay), this thread cannot go back into
// SDL: it asks and tells the windows itself, from here, answering for its own at once (the thread
// was waiting for input or for the display, with no work of its own under way). Found on another
// thread, the process ends at once; found a second time, nothing more is done.
void SdlBackend::displayLost() {
  if (m_thread != std::this_thread::get_id()) TerminationSignals::exitNow(1);
  if (m_failed.exchange(true)) return;
  std::fputs("sdl display: the connection to the display was lost; ending the session\n", stderr);
  std::fflush(stderr);
  if (m_readingTheDisplay) SessionEnd::endWithoutDisplay(SessionEnd::WhileHeld::AskNow);
  try {
    std::thread([] { SessionEnd::endWithoutDisplay(SessionEnd::WhileHeld::Wait); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: from here, before the call returns.
    SessionEnd::endWithoutDisplay(SessionEnd::WhileHeld::AskNow);
  }
}

// The connection broke while SDL started on this thread (inside SDL_Init, or making its first
// window), before it had its exit handler. A program that asked to open the display has nothing of
// its own yet: the display could not be opened, and it ends with 1 before it took anything. One
// whose windows exist already ends as at a display lost later, asking them from here.
void SdlBackend::displayLostWhileStarting() {
  m_failed = true;
  std::fprintf(stderr, "sdl display: the connection to the display \"%s\" was lost while it was opened; %s\n",
               Display::requestedName().c_str(), m_opening ? "it cannot be opened" : "ending the session");
  std::fflush(stderr);
  if (m_opening) TerminationSignals::exitNow(1);
  SessionEnd::endWithoutDisplay(SessionEnd::WhileHeld::AskNow);
}

// SDL's start: its connection to the display, watched from before it is made (a connection lost
// meanwhile ends the process through displayLostWhileStarting, not the window system's exit), and
// bounded (a display that does not answer within kAnswerPatienceMs ends the start).
bool SdlBackend::startSdl() {
  // The session's end owns the termination signals: SDL would take SIGTERM and SIGINT for a quit
  // event of its own, and the watch takes over only a signal left at its default.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  watchTheConnection();
  struct Bound {
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false;
  };
  auto bound = std::make_shared<Bound>();
  try {
    std::thread([this, bound, opening = m_opening] {
      std::unique_lock lock(bound->mutex);
      if (!bound->ended.wait_for(lock, std::chrono::milliseconds(kAnswerPatienceMs),
                                 [&] { return bound->started; }))
        displayDoesNotAnswer(opening);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the start waits as long as the display takes.
  }
  const bool initialised = SDL_Init(SDL_INIT_VIDEO) == 0;
  {
    std::lock_guard lock(bound->mutex);
    bound->started = true;
  }
  bound->ended.notify_all();
  return initialised;
}

// Ends the process from the thread that waited for the display: the backend's own thread is still
// inside SDL's start. A program that asked to open the display has nothing of its own yet and ends
// as when no display answers; one that started SDL for a window it shows ends as without a display.
void SdlBackend::displayDoesNotAnswer(bool opening) {
  m_failed = true;
  std::fprintf(stderr,
               "sdl display: the display \"%s\" cannot be opened: it took the connection and did not "
               "answer within %u s\n",
               Display::requestedName().c_str(), unsigned(kAnswerPatienceMs / 1000));
  std::fflush(stderr);
  if (opening) TerminationSignals::exitNow(1);
  SessionEnd::endWithoutDisplay(SessionEnd::WhileHeld::AskNow);
}

// Before any window of ours was framed: a window manager that answers _NET_REQUEST_FRAME_EXTENTS
// tells what frame it would give a new window (a hidden, sizable one made for the question). It
// answers at once; one that has not after a second is taken for one that gives none.
std::optional<RECT> SdlBackend::askWindowManagerForExtents() {
  if (lost()) return std::nullopt;
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  std::optional<XWindowOf> x = xWindowOf(probe);
  std::optional<RECT> found;
  if (x) {
    const Atom request = XInternAtom(x->display, "_NET_REQUEST_FRAME_EXTENTS", False);
    if (windowManagerSupports(x->display, request)) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = x->window;
      event.xclient.message_type = request;
      event.xclient.format = 32;
      XSendEvent(x->display, DefaultRootWindow(x->display), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (!lost() && !(found = frameExtentsOf(x->display, x->window)) &&
             std::chrono::steady_clock::now() < end)
        SDL_Delay(1);
    }
  }
  if (probe && !lost()) SDL_DestroyWindow(probe);
  return found;
}

// A window with an owner, or of the dialog class, is a dialog to the window manager: kept above its
// owner's window (transient for it), of the dialog type, with the minimise and maximise functions
// only where its style has their boxes, and modal while its owner is disabled (as a modal dialog
// or message box leaves it), so a click on the owner does not raise the owner over it. Told before
// the window is first shown.
void SdlBackend::describeDialog(HWND hwnd, SDL_Window* window, DWORD style, DWORD exStyle) {
  HWND owner = GetWindow(hwnd, GW_OWNER);
  char name[16] = {};
  GetClassName(hwnd, name, sizeof name);
  if (!owner && std::strcmp(name, "#32770") != 0 && !(exStyle & WS_EX_DLGMODALFRAME)) return;
  std::optional<XWindowOf> x = lost() ? std::nullopt : xWindowOf(window);
  if (!x || lost()) return;
  ::Display* display = x->display;
  HWND ownerTop = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (auto it = m_windows.find(ownerTop); it != m_windows.end())
    if (std::optional<XWindowOf> ownerX = xWindowOf(it->second.window))
      XSetTransientForHint(display, x->window, ownerX->window);
  if (lost()) return;
  const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, x->window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
  if (ownerTop && !IsWindowEnabled(ownerTop) && !lost()) {
    const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, x->window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeAppend, reinterpret_cast<const unsigned char*>(&modal), 1);
  }
  // The Motif hints: flags (functions and decorations given), functions, decorations, input mode,
  // status.
  enum : unsigned long { kFunctions = 1, kDecorations = 2 };
  enum : unsigned long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
  enum : unsigned long {
    kBorder = 2,
    kResizeHandle = 4,
    kTitle = 8,
    kMenu = 16,
    kMinimizeBox = 32,
    kMaximizeBox = 64
  };
  unsigned long functions = kMove | kClose, decorations = kBorder | kTitle | kMenu;
  if (style & WS_THICKFRAME) {
    functions |= kResize;
    decorations |= kResizeHandle;
  }
  if (style & WS_MINIMIZEBOX) {
    functions |= kMinimize;
    decorations |= kMinimizeBox;
  }
  if (style & WS_MAXIMIZEBOX) {
    functions |= kMaximize;
    decorations |= kMaximizeBox;
  }
  const long hints[5] = {static_cast<long>(kFunctions | kDecorations), static_cast<long>(functions),
                         static_cast<long>(decorations), 0, 0};
  if (lost()) return;
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, x->window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

// A user time of 0 asks the window manager not to give the window the keyboard when it maps it;
// a click on it or the window manager's switch still does.
void SdlBackend::askNotToBeFocused(SDL_Window* window) {
  std::optional<XWindowOf> x = xWindowOf(window);
  if (!x) return;
  const unsigned long never = 0;
  XChangeProperty(x->display, x->window, XInternAtom(x->display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
  XFlush(x->display);
}

uint64_t SdlBackend::nativeWindow(HWND hwnd) {
  if (lost()) return 0;
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end()) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(it->second.window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<uint64_t>(info.info.x11.window);
}

}  // namespace skarn

namespace skarn {

// An open menu takes the keys wherever the display's focus is (a panel's, when the menu came from a
// notification icon): they reach the program while it has the focus as before, and come to the
// menu otherwise, so Escape and the menu's keys always work.
void SdlBackend::grabKeyboard(HWND hwnd) {
  if (lost()) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(m_windows[hwnd].window, &info) || info.subsystem != SDL_SYSWM_X11 || lost())
    return;
  if (XGrabKeyboard(info.info.x11.display, info.info.x11.window, True, GrabModeAsync, GrabModeAsync,
                    CurrentTime) == GrabSuccess)
    m_keyboardGrab = hwnd;
}

// SDL gives up every keyboard grab of the program when a window of it gains or loses the focus (the
// open menu's own grab counts as its gaining the focus): the open menu takes the keys again.
void SdlBackend::regrabKeyboard() {
  if (m_keyboardGrab) grabKeyboard(m_keyboardGrab);
}

void SdlBackend::releaseKeyboard() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto it = m_windows.find(m_keyboardGrab);
  m_keyboardGrab = nullptr;
  if (it == m_windows.end() || lost() || !SDL_GetWindowWMInfo(it->second.window, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return;
  XUngrabKeyboard(info.info.x11.display, CurrentTime);
  if (!lost()) XFlush(info.info.x11.display);
  // A sub-menu closed: the menu still open below it takes the keys again.
  for (const auto& [hwnd, native] : m_windows)
    if (!lost() && hwnd != it->first && native.popup &&
        (SDL_GetWindowFlags(native.window) & SDL_WINDOW_SHOWN) && isMenu(hwnd)) {
      grabKeyboard(hwnd);
      break;
    }
}

}  // namespace skarn

namespace skarn {

// The pop-up (a menu, a drop-down list) that holds the mouse capture, shown on the display.
HWND SdlBackend::popupHoldingMouse() {
  HWND capture = GetCapture();
  if (!capture) return nullptr;
  auto it = m_windows.find(GetAncestor(capture, GA_ROOT));
  if (it == m_windows.end() || !it->second.popup || lost() ||
      !(SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_SHOWN))
    return nullptr;
  return it->first;
}

// While a pop-up holds the capture and no button is down, the pointer is held (for the root
// window, with the program's own windows getting their events as before): a press outside every
// window of ours comes to the program instead of another program. SDL lets go of the pointer
// whenever the pointer enters one of its windows or the focus changes, so it is held again before
// each wait; a button held down is SDL's own capture, which it lets go of when the button is
// released. Held for the root window, taking it makes no crossing event on SDL's windows.
void SdlBackend::holdPointer() {
  HWND popup = popupHoldingMouse();
  if ((!popup && !m_pointerHeld) || lost()) return;
  const bool buttonDown = SDL_GetMouseState(nullptr, nullptr) != 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto any = m_windows.begin();
  if (any == m_windows.end() || lost() || !SDL_GetWindowWMInfo(any->second.window, &info) ||
      info.subsystem != SDL_SYSWM_X11 || lost())
    return;
  ::Display* display = info.info.x11.display;
  if (popup) {
    if (!buttonDown)
      m_pointerHeld =
          XGrabPointer(display, DefaultRootWindow(display), True, ButtonPressMask | ButtonReleaseMask,
                       GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    return;
  }
  m_pointerHeld = false;
  if (buttonDown) return;  // SDL's capture now, let go of by SDL
  XUngrabPointer(display, CurrentTime);
  if (!lost()) XFlush(display);
}

// A key of the display is seen for what the layout makes of it before SDL's event for it. A press
// outside the program's windows while the pointer is held: the pop-up with the capture gets it as a
// click at that point of the screen (its release goes to whatever is under the pointer then, so it
// is given with the press).
void SdlBackend::windowSystemEvent(const SDL_Event& e) {
  const SDL_SysWMmsg* msg = e.syswm.msg;
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = msg->msg.x11.event;
  if ((x.type == KeyPress || x.type == KeyRelease) && !lost()) {
    m_notAlt = !layoutMakesAlt(x.xkey);  // SDL's key event for it comes next
    return;
  }
  if (!m_pointerHeld || x.type != ButtonPress || x.xbutton.window != x.xbutton.root ||
      x.xbutton.button < Button1 || x.xbutton.button > Button3)
    return;
  InputQueue::moveMouse(x.xbutton.x_root, x.xbutton.y_root);
  const InputQueue::Button button = x.xbutton.button == Button3   ? InputQueue::Right
                                    : x.xbutton.button == Button2 ? InputQueue::Middle
                                                                  : InputQueue::Left;
  InputQueue::mouseDown(button);
  InputQueue::mouseUp(button);
}

}  // namespace skarn
