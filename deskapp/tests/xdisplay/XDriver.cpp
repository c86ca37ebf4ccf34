/*
 * Drives the test's X display through its own connection, opened on the DISPLAY the test process
 * has when the driver is made, and kept only if the XTest extension is there. Input is faked with
 * XTest in two ways. The checked calls (click, chord, press, letGo, type, typeOnLayout) wait until
 * this process's own SDL queue shows the matching event. The "Elsewhere" calls only XSync, for
 * input meant for another process. Queries read window manager properties from the root window,
 * titles, geometry and screen pixels. HWNDs are mapped to native windows through the active
 * Backend, and requests to the window manager go as client messages to the root.
 */
#include "deskapp/tests/xdisplay/XDriver.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/PixelBuffer.h"

// The environment that posix_spawnp passes on in useLayout, so setxkbmap runs on the same DISPLAY.
extern char** environ;

// Last: the window system's headers define macros (None, Bool, Status ...).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace deskapp_test {

namespace {

// Generous: a wait ends as soon as the input arrived, and a loaded machine delivers it late.
constexpr auto kDeliveryLimit = std::chrono::seconds(30);

// A client message of 32-bit items about `window`: to the window itself, or to the root for the
// window manager.
void SendClientMessage(::Display* display, ::Window window, const char* type, const std::vector<long>& items,
                       bool forWindowManager) {
  // Zeroed, so any data item the caller does not give is sent as 0.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display, type, False);
  e.xclient.format = 32;
  // A 32-bit client message has room for five longs: items past the fifth are dropped.
  for (size_t i = 0; i < items.size() && i < 5; ++i) e.xclient.data.l[i] = items[i];
  // A window manager hears requests that are sent to the root with the substructure masks; with no
  // mask, the event goes to the client that owns `window`.
  if (forWindowManager)
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
  else
    XSendEvent(display, window, False, NoEventMask, &e);
  // Flushed and waited for, so the message has reached the server before the caller goes on.
  XSync(display, False);
}

}  // namespace

// The handler is process-wide: returning 0 ignores every error, so a query about a window that is
// gone just fails and returns its empty result.
XDriver::XDriver() {
  // Windows of other programs may go while they are looked at: such an error is no failure.
  XSetErrorHandler([](_XDisplay*, XErrorEvent*) { return 0; });
  // A null name opens the display named by DISPLAY, so it must be set before the driver is made.
  m_display = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  // No input can be faked without XTest, so the connection is closed and m_display stays null.
  if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
    XCloseDisplay(m_display);
    m_display = nullptr;
  }
}

// m_other is the window made by showWindowOfAnother; it goes before the connection that owns it.
XDriver::~XDriver() {
  if (m_display && m_other) XDestroyWindow(m_display, m_other);
  if (m_display) XCloseDisplay(m_display);
}

// A compliant window manager puts a one-window value in this root property once it runs. Before
// that, or with none, the read finds no item and the answer is false.
bool XDriver::windowManagerRunning() {
  Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW,
                                  &type, &format, &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

// 0 when there is no active backend; otherwise the backend's native id for that top-level window.
unsigned long XDriver::nativeOf(HWND top) {
  skarn::Backend* backend = skarn::Backend::active();
  return backend ? static_cast<unsigned long>(backend->nativeWindow(top)) : 0;
}

// The screen position is the native top window's origin on the root, plus hwnd's offset inside its
// top window (from the two GetWindowRects), plus inWindow. Example: top at (100,50) on the root,
// top rect left/top (0,0), hwnd rect (20,30), inWindow (5,5) gives (125,85). There is none while
// the top window is not viewable.
std::optional<POINT> XDriver::pointOf(HWND hwnd, POINT inWindow) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  ::Window native = nativeOf(top);
  XWindowAttributes attributes{};
  if (!native || !XGetWindowAttributes(m_display, native, &attributes) || attributes.map_state != IsViewable)
    return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(m_display, native, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
  RECT own{}, frame{};
  GetWindowRect(hwnd, &own);
  GetWindowRect(top, &frame);
  return POINT{x + own.left - frame.left + inWindow.x, y + own.top - frame.top + inWindow.y};
}

// Half the window's size, so 200 by 100 gives (100,50) inside it, then translated by pointOf.
std::optional<POINT> XDriver::centreOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return pointOf(hwnd, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

// The display's events reach SDL's own connection; the program takes them from SDL's queue.
bool XDriver::delivered(uint32_t sdlEventType) {
  // XSync first, so the faked events have reached the server. The queue is then peeked without
  // removing anything, so the program's own loop still gets the event. The wait gives up after
  // kDeliveryLimit.
  XSync(m_display, False);
  const auto end = std::chrono::steady_clock::now() + kDeliveryLimit;
  while (std::chrono::steady_clock::now() < end) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, sdlEventType, sdlEventType) > 0) return true;
    SDL_Delay(1);
  }
  // Up to 64 queued events are listed, again only peeked.
  SDL_Event pending[64];
  int n = SDL_PeepEvents(pending, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  // What came instead, for the failure's reader.
  std::fprintf(stderr, "XDriver: no SDL event %x arrived; SDL's queue holds %d:", sdlEventType, n);
  for (int i = 0; i < n; ++i) std::fprintf(stderr, " %x", pending[i].type);
  std::fprintf(stderr, "\n");
  return false;
}

// If the pointer is already at the point, the server reports no motion, and waiting for
// SDL_MOUSEMOTION would run into the full limit.
bool XDriver::moveTo(POINT screen) {
  ::Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy, &mask) &&
      x == screen.x && y == screen.y)
    return true;  // there already: the display reports no motion
  // Device -1 means the default screen.
  XTestFakeMotionEvent(m_display, -1, screen.x, screen.y, CurrentTime);
  return delivered(SDL_MOUSEMOTION);
}

// A press and release of button 1; the release is what is waited for.
bool XDriver::click(POINT screen) {
  if (!moveTo(screen)) return false;
  XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
  return delivered(SDL_MOUSEBUTTONUP);
}

// Button 1, left.
void XDriver::clickElsewhere(POINT screen) {
  clickElsewhere(screen, 1);
}

// Button 3, right.
void XDriver::rightClickElsewhere(POINT screen) {
  clickElsewhere(screen, 3);
}

// No SDL wait: the events go to another process, and XSync only makes sure the server has them.
void XDriver::moveElsewhere(POINT screen) {
  XTestFakeMotionEvent(m_display, -1, screen.x, screen.y, CurrentTime);
  XSync(m_display, False);
}

// Same order as click (move, press, release), but nothing is confirmed.
void XDriver::clickElsewhere(POINT screen, unsigned button) {
  moveElsewhere(screen);
  XTestFakeButtonEvent(m_display, button, True, CurrentTime);
  XTestFakeButtonEvent(m_display, button, False, CurrentTime);
  XSync(m_display, False);
}

// A successful grab is let go at once. Only AlreadyGrabbed means another client holds the pointer;
// any other failed status also gives false.
bool XDriver::pointerHeldByAnother() {
  const int status = XGrabPointer(m_display, DefaultRootWindow(m_display), False, ButtonPressMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (status == GrabSuccess) XUngrabPointer(m_display, CurrentTime);
  XSync(m_display, False);
  return status == AlreadyGrabbed;
}

// Override-redirect keeps any window manager from framing or moving it. It selects button events,
// so clicks inside it land there and not on windows below.
void XDriver::showWindowOfAnother(const RECT& r) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // where it is asked to be, with or without a window manager
  attributes.background_pixel = WhitePixel(m_display, DefaultScreen(m_display));
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
  m_other = XCreateWindow(m_display, DefaultRootWindow(m_display), r.left, r.top,
                          static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top), 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(m_display, m_other);
  XSync(m_display, False);
}

// RevertToParent: if this window goes, the focus passes to the root.
void XDriver::focusWindowOfAnother() {
  if (m_other) XSetInputFocus(m_display, m_other, RevertToParent, CurrentTime);
  XSync(m_display, False);
}

// Every name is resolved before anything is sent, so an unknown name sends no key at all. Keys go
// down in order and come up in reverse: {"Control_L","n"} is Ctrl down, n down, n up, Ctrl up.
bool XDriver::chord(const std::vector<std::string>& keys) {
  std::vector<KeyCode> codes;
  for (const std::string& k : keys) {
    KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(k.c_str()));
    if (!code) return false;
    codes.push_back(code);
  }
  for (KeyCode c : codes) XTestFakeKeyEvent(m_display, c, True, CurrentTime);
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) XTestFakeKeyEvent(m_display, *c, False, CurrentTime);
  // Any key-up counts, not only the chord's last.
  return delivered(SDL_KEYUP);
}

namespace {

// The keys (X names) that type a letter, digit, blank, ":", "/" or ".".
std::vector<std::string> keysTyping(char c) {
  // Letters and digits are their own keysym names. ':' is taken as Shift with the semicolon key,
  // and an upper-case 'A' as Shift_L with "a". Any other character is used as a name: if it has no
  // keysym, chord gets keycode 0 and fails.
  if (c == ' ') return {"space"};
  if (c == ':') return {"Shift_L", "semicolon"};
  if (c == '/') return {"slash"};
  if (c == '.') return {"period"};
  if (c >= 'A' && c <= 'Z') return {"Shift_L", std::string(1, static_cast<char>(c - 'A' + 'a'))};
  return {std::string(1, c)};
}

}  // namespace

namespace {

// A key of the keyboard map and the shift level at which it gives a keysym (0 plain, 1 Shift, 2
// AltGr, 3 both), in the layout's first group.
struct KeyOnMap {
  // Keycode 0 is no key.
  KeyCode code = 0;
  // Bit 0 is Shift and bit 1 is AltGr, as typeOnLayout reads it.
  int level = 0;
};

// Every keycode's first group is scanned, up to four levels. After a hit, only lower levels are
// looked at, so the plainest way to get the keysym wins; at equal level the lowest keycode stays.
// Example: "a" found at level 0 on one key stops every later search of levels.
std::optional<KeyOnMap> keyGiving(XkbDescPtr map, KeySym sym) {
  std::optional<KeyOnMap> best;
  for (int code = map->min_key_code; code <= map->max_key_code; ++code) {
    if (XkbKeyNumGroups(map, code) < 1) continue;
    const int levels = std::min(4, static_cast<int>(XkbKeyGroupWidth(map, code, 0)));
    for (int level = 0; level < levels && (!best || level < best->level); ++level)
      if (XkbKeySymEntry(map, code, level, 0) == sym) best = KeyOnMap{static_cast<KeyCode>(code), level};
  }
  return best;
}

// The code point of a stroke that is one UTF-8 character; none for a key's name.
std::optional<unsigned> singleCharacter(const std::string& stroke) {
  const auto* b = reinterpret_cast<const unsigned char*>(stroke.data());
  const size_t n = stroke.size();
  if (n == 1) return b[0];
  if (n == 2 && (b[0] & 0xE0) == 0xC0) return ((b[0] & 0x1Fu) << 6) | (b[1] & 0x3Fu);
  if (n == 3 && (b[0] & 0xF0) == 0xE0) return ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
  return std::nullopt;
}

// A name such as "Return" goes through XStringToKeysym. Any other character beyond Latin-1 and the
// euro sign takes the Unicode keysym range: U+0142 becomes 0x1000142.
KeySym keysymOf(const std::string& stroke) {
  const std::optional<unsigned> c = singleCharacter(stroke);
  if (!c) return XStringToKeysym(stroke.c_str());
  if (*c < 0x100) return *c;  // Latin-1's keysyms are its code points
  if (*c == 0x20AC) return XK_EuroSign;
  return 0x1000000 | *c;
}

}  // namespace

// The program's exit status must be 0. Keys typed before the window manager has the new layout
// could be lost, so the call waits for it when one runs.
bool XDriver::useLayout(const std::string& layout, const std::string& option) {
  pid_t pid = 0;
  // The first, empty option clears the options set before.
  const char* argv[] = {"setxkbmap", "-option", "", "-option", option.c_str(), layout.c_str(), nullptr};
  if (posix_spawnp(&pid, "setxkbmap", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  XSync(m_display, False);
  // A window manager takes its keys anew on the new layout: keys typed meanwhile would be lost.
  return !windowManagerRunning() || windowManagerCaughtUp();
}

// The unique_ptr frees the keyboard map on every return path.
bool XDriver::typeOnLayout(const std::vector<std::string>& strokes) {
  std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)> map(
      XkbGetMap(m_display, XkbAllClientInfoMask, XkbUseCoreKbd),
      [](XkbDescPtr m) { XkbFreeKeyboard(m, 0, True); });
  if (!map) return false;
  // The modifier keys are looked up once for every stroke.
  const std::optional<KeyOnMap> shift = keyGiving(map.get(), XK_Shift_L);
  const std::optional<KeyOnMap> altGr = keyGiving(map.get(), XK_ISO_Level3_Shift);
  for (const std::string& stroke : strokes) {
    const std::optional<KeyOnMap> key = keyGiving(map.get(), keysymOf(stroke));
    if (!key) {
      std::fprintf(stderr, "XDriver: no key of the layout types \"%s\"\n", stroke.c_str());
      return false;
    }
    std::vector<KeyCode> codes;
    // A level needing a modifier the map lacks puts 0 in the list. The count below then stops
    // before that stroke is sent.
    if (key->level & 1) codes.push_back(shift ? shift->code : 0);
    if (key->level & 2) codes.push_back(altGr ? altGr->code : 0);
    if (std::count(codes.begin(), codes.end(), 0)) return false;
    codes.push_back(key->code);
    // The modifiers go down before the key and come up after it.
    for (KeyCode c : codes) XTestFakeKeyEvent(m_display, c, True, CurrentTime);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
      XTestFakeKeyEvent(m_display, *c, False, CurrentTime);
    // Stops at the first stroke that is not delivered; the strokes before it have already been
    // typed.
    if (!delivered(SDL_KEYUP)) return false;
  }
  return true;
}

bool XDriver::numLockOn() {
  XkbStateRec state{};
  // A failed query reads as Num Lock off.
  if (XkbGetState(m_display, XkbUseCoreKbd, &state) != Success) return false;
  return (state.locked_mods & XkbKeysymToModifiers(m_display, XK_Num_Lock)) != 0;
}

// Stops at the first character not delivered; the earlier ones stay typed.
bool XDriver::type(const std::string& letters) {
  for (char c : letters)
    if (!chord(keysTyping(c))) return false;
  return true;
}

// Nothing is checked: a character with no key sends keycode 0.
void XDriver::typeElsewhere(const std::string& letters) {
  for (char c : letters) keysElsewhere(keysTyping(c));
}

// One press or one release, so a key can be held across other calls.
void XDriver::keyElsewhere(const std::string& key, bool down) {
  XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, XStringToKeysym(key.c_str())), down, CurrentTime);
  XSync(m_display, False);
}

// Waits for the key-down only; letGo sends the release.
bool XDriver::press(const std::string& key) {
  const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(key.c_str()));
  if (!code) return false;
  XTestFakeKeyEvent(m_display, code, True, CurrentTime);
  return delivered(SDL_KEYDOWN);
}

bool XDriver::letGo(const std::string& key) {
  const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(key.c_str()));
  if (!code) return false;
  XTestFakeKeyEvent(m_display, code, False, CurrentTime);
  return delivered(SDL_KEYUP);
}

// Empty when there is no native window or WM_CLASS is not set.
std::string XDriver::windowClass(HWND top) {
  XClassHint hint{};
  std::string out;
  if (::Window native = nativeOf(top); native && XGetClassHint(m_display, native, &hint)) {
    if (hint.res_class) out = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return out;
}

// A reparenting window manager puts the client inside its frame, so its parent is no longer the
// root.
bool XDriver::framedByWindowManager(HWND top) {
  ::Window native = nativeOf(top), root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!native || !XQueryTree(m_display, native, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

// Given only when WM_NORMAL_HINTS carries PMinSize.
std::optional<SIZE> XDriver::minimumSize(HWND top) {
  XSizeHints hints{};
  long supplied = 0;
  ::Window native = nativeOf(top);
  if (!native || !XGetWMNormalHints(m_display, native, &hints, &supplied) || !(hints.flags & PMinSize))
    return std::nullopt;
  return SIZE{hints.min_width, hints.min_height};
}

// The property holds width, height, then width times height pixels, for each icon in turn. Only
// the first icon is read, and up to 1<<20 items.
std::optional<XDriver::Picture> XDriver::windowIcon(HWND top) {
  ::Window native = nativeOf(top);
  if (!native) return std::nullopt;
  Atom icon = XInternAtom(m_display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<Picture> out;
  if (XGetWindowProperty(m_display, native, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count >= 2) {
    // Items of format 32 come as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    Picture picture;
    picture.width = static_cast<int>(items[0]);
    picture.height = static_cast<int>(items[1]);
    const size_t size = static_cast<size_t>(picture.width) * picture.height;
    // A truncated icon gives none: 16 by 16 needs at least 258 items.
    if (count >= 2 + size) {
      for (size_t i = 0; i < size; ++i) picture.pixels.push_back(static_cast<uint32_t>(items[2 + i]));
      out = std::move(picture);
    }
  }
  if (data) XFree(data);
  return out;
}

// Needs XFixes. XSync first, so cursor changes asked for earlier are done before the image is
// read.
std::optional<XDriver::Pointer> XDriver::pointer() {
  int event = 0, error = 0;
  if (!XFixesQueryExtension(m_display, &event, &error)) return std::nullopt;
  XSync(m_display, False);
  XFixesCursorImage* image = XFixesGetCursorImage(m_display);
  if (!image) return std::nullopt;
  Pointer out;
  out.picture.width = image->width;
  out.picture.height = image->height;
  const size_t size = static_cast<size_t>(image->width) * image->height;
  // The pixels come as longs, each holding one 0xAARRGGBB pixel.
  for (size_t i = 0; i < size; ++i) out.picture.pixels.push_back(static_cast<uint32_t>(image->pixels[i]));
  out.hotSpot = POINT{image->xhot, image->yhot};
  XFree(image);
  return out;
}

// Under a window manager this becomes a configure request, which it may change.
void XDriver::requestSize(HWND top, int width, int height) {
  if (::Window native = nativeOf(top))
    XResizeWindow(m_display, native, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(m_display, False);
}

void XDriver::requestClose(HWND top) {
  if (::Window native = nativeOf(top)) requestClose(native);
}

// WM_PROTOCOLS with WM_DELETE_WINDOW, sent straight to the window, which is how a window manager
// passes on a click on a close button.
void XDriver::requestClose(unsigned long native) {
  SendClientMessage(m_display, native, "WM_PROTOCOLS",
                    {static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False)), CurrentTime},
                    false);
}

void XDriver::askWindowManagerToClose(HWND top) {
  if (::Window native = nativeOf(top)) askWindowManagerToClose(native);
}

// This time the window manager is asked; source 2 tells it the request comes from a pager, and it
// decides whether to pass on the close.
void XDriver::askWindowManagerToClose(unsigned long native) {
  SendClientMessage(m_display, native, "_NET_CLOSE_WINDOW", {CurrentTime, 2 /* from a pager */}, true);
}

// Only window events in this process's own SDL queue are peeked, for SDL_WINDOWEVENT_CLOSE, within
// kDeliveryLimit.
bool XDriver::closeDelivered() {
  XSync(m_display, False);
  const auto end = std::chrono::steady_clock::now() + kDeliveryLimit;
  while (std::chrono::steady_clock::now() < end) {
    SDL_PumpEvents();
    SDL_Event pending[64];
    const int n = SDL_PeepEvents(pending, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
      if (pending[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    SDL_Delay(1);
  }
  return false;
}

void XDriver::requestMaximized(HWND top, bool maximized) {
  if (::Window native = nativeOf(top)) requestMaximized(native, maximized);
}

// Both maximized states are set or cleared together, in one message to the window manager.
void XDriver::requestMaximized(unsigned long native, bool maximized) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = native;
  e.xclient.message_type = XInternAtom(m_display, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = maximized ? 1 : 0;  // add or remove
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = static_cast<long>(XInternAtom(m_display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 1;  // from an application
  XSendEvent(m_display, DefaultRootWindow(m_display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(m_display, False);
}

// XIconifyWindow asks the window manager for the iconic state; it does not unmap by itself.
void XDriver::requestMinimized(HWND top) {
  if (::Window native = nativeOf(top)) XIconifyWindow(m_display, native, DefaultScreen(m_display));
  XSync(m_display, False);
}

// Up to 64 atoms of _NET_WM_STATE are compared with the atom named `state`.
bool XDriver::hasState(HWND top, const char* state) {
  ::Window native = nativeOf(top);
  if (!native) return false;
  const Atom wanted = XInternAtom(m_display, state, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(m_display, native, XInternAtom(m_display, "_NET_WM_STATE", False), 0, 64, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

// With focus None, key events are discarded until something takes the focus again.
void XDriver::dropFocus() {
  XSetInputFocus(m_display, None, RevertToNone, CurrentTime);
  XSync(m_display, False);
}

void XDriver::giveFocus(HWND top) {
  if (::Window native = nativeOf(top)) XSetInputFocus(m_display, native, RevertToParent, CurrentTime);
  XSync(m_display, False);
}

void XDriver::raise(HWND top) {
  if (::Window native = nativeOf(top)) XRaiseWindow(m_display, native);
  XSync(m_display, False);
}

namespace {

// The child of the root window that holds `window` (its frame under a window manager).
::Window rootChildOf(_XDisplay* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  while (window && XQueryTree(display, window, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

}  // namespace

// The root's children come bottom to top, so a higher index is higher in the stack. A window that
// is not found gets the end index, and the same window for both gives false.
bool XDriver::stackedAbove(HWND upper, HWND lower) {
  const ::Window up = rootChildOf(m_display, nativeOf(upper)), down = rootChildOf(m_display, nativeOf(lower));
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!up || !down || !XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
    return false;
  std::vector<::Window> stack(children, children + count);  // bottom to top
  if (children) XFree(children);
  auto at = [&](::Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
  return at(up) > at(down);
}

// Position from pointOf, size from hwnd's own rect.
bool XDriver::screenshot(HWND hwnd, const std::string& path) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  auto at = pointOf(hwnd, POINT{0, 0});
  if (!at) return false;
  return screenshot(RECT{at->x, at->y, at->x + r.right - r.left, at->y + r.bottom - r.top}, path);
}

namespace {

// The viewable windows below `window` (or it) whose title is `title` (XDriver::title), depth first
// (none below a window found).
void findTitled(XDriver& driver, _XDisplay* display, ::Window window, const std::string& title,
                std::vector<RECT>& found) {
  // A window that is not viewable is skipped with its whole subtree. A match is recorded and its
  // children are not searched, so a titled frame hides a client with the same title.
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return;
  if (driver.title(window) == title) {
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    found.push_back(RECT{x, y, x + attributes.width, y + attributes.height});
    return;
  }
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count))
    for (unsigned i = 0; i < count; ++i) findTitled(driver, display, children[i], title, found);
  if (children) XFree(children);
}

}  // namespace

// The first match in depth-first order from the root.
std::optional<RECT> XDriver::shownWindowTitled(const std::string& title) {
  std::vector<RECT> found = shownWindowsTitled(title);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<RECT> XDriver::shownWindowsTitled(const std::string& title) {
  std::vector<RECT> found;
  findTitled(*this, m_display, DefaultRootWindow(m_display), title, found);
  return found;
}

// XGetImage fails, and so does this, when the rect reaches past the screen. Only the low 24 bits
// (the RGB) of each pixel are kept.
bool XDriver::screenshot(RECT onScreen, const std::string& path) {
  const int width = onScreen.right - onScreen.left, height = onScreen.bottom - onScreen.top;
  XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), onScreen.left, onScreen.top,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  skarn::PixelBuffer picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return picture.writePng(path, 0, 0, width, height);
}

// The on-screen colour, so a window covering the point gives its own colour.
std::optional<uint32_t> XDriver::pixel(HWND hwnd, POINT inWindow) {
  auto at = pointOf(hwnd, inWindow);
  if (!at) return std::nullopt;
  XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), at->x, at->y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const auto colour = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return colour;
}

// Row by row from the top left. An empty or inverted rect, or a failed read, gives an empty
// vector. The test compares two reads to see that something was drawn.
std::vector<uint32_t> XDriver::pixels(RECT onScreen) {
  const int width = onScreen.right - onScreen.left, height = onScreen.bottom - onScreen.top;
  std::vector<uint32_t> out;
  if (width <= 0 || height <= 0) return out;
  XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), onScreen.left, onScreen.top,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  XDestroyImage(image);
  return out;
}

namespace {

// A property of 32-bit items (which come as longs).
std::vector<unsigned long> longsOf(_XDisplay* display, ::Window window, const char* property, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    // Anything that is not format 32 is ignored and gives an empty vector.
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

// The window manager's list in stacking order, bottom to top; empty without a window manager.
std::vector<unsigned long> XDriver::managedWindows() {
  return longsOf(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

// Windows without _NET_WM_PID are never counted as the process's own.
std::vector<unsigned long> XDriver::managedWindowsOf(int pid) {
  std::vector<unsigned long> out;
  for (unsigned long w : managedWindows()) {
    std::vector<unsigned long> owner = longsOf(m_display, w, "_NET_WM_PID", XA_CARDINAL);
    if (!owner.empty() && static_cast<int>(owner[0]) == pid) out.push_back(w);
  }
  return out;
}

// Override-redirect children of the root that are viewable: menus, tray icons and the like.
// Anything 1 pixel wide or high is left out.
std::vector<RECT> XDriver::shownPopups() {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<RECT> out;
  if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(m_display, children[i], &a) && a.override_redirect &&
        a.map_state == IsViewable && a.width > 1 && a.height > 1)
      out.push_back(RECT{a.x, a.y, a.x + a.width, a.y + a.height});
  }
  if (children) XFree(children);
  return out;
}

// Of any type, as long as it is format 32.
std::vector<unsigned long> XDriver::values(unsigned long window, const char* property) {
  return longsOf(m_display, window, property, AnyPropertyType);
}

// 0 when no window is active or there is no window manager.
unsigned long XDriver::activeWindow() {
  std::vector<unsigned long> active =
      longsOf(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

// 0 when the window has no WM_TRANSIENT_FOR hint.
unsigned long XDriver::transientFor(unsigned long window) {
  ::Window owner = 0;
  return XGetTransientForHint(m_display, window, &owner) ? owner : 0;
}

// _NET_WM_NAME (UTF-8), else WM_NAME, of any text type.
std::string XDriver::title(unsigned long window) {
  // An empty or missing _NET_WM_NAME falls back to WM_NAME. The read is up to 1024 longs, so at
  // most 4096 bytes.
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 8)
      out.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (!out.empty()) return out;
  }
  return {};
}

// Atoms whose names cannot be fetched are skipped.
std::vector<std::string> XDriver::atoms(unsigned long window, const char* property) {
  std::vector<std::string> out;
  for (unsigned long atom : longsOf(m_display, window, property, XA_ATOM)) {
    char* name = XGetAtomName(m_display, atom);
    if (name) out.push_back(name);
    if (name) XFree(name);
  }
  return out;
}

// The client area only, without the frame, in root coordinates; none while it is not viewable.
std::optional<RECT> XDriver::rect(unsigned long window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(m_display, window, &a) || a.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
  return RECT{x, y, x + a.width, y + a.height};
}

// The extents come as left, right, top, bottom. Example: rect (100,80)-(500,380) with extents
// {1,1,22,1} gives (99,58)-(501,381).
std::optional<RECT> XDriver::frameRect(unsigned long window) {
  std::optional<RECT> r = rect(window);
  std::vector<unsigned long> e = longsOf(m_display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (!r || e.size() != 4) return std::nullopt;
  return RECT{r->left - static_cast<LONG>(e[0]), r->top - static_cast<LONG>(e[2]),
              r->right + static_cast<LONG>(e[1]), r->bottom + static_cast<LONG>(e[3])};
}

// _NET_MOVERESIZE_WINDOW as a pager sends it: the frame's top left corner (north-west gravity) and
// the window's size.
void XDriver::placeFrame(unsigned long window, const RECT& frame) {
  // Without frame extents nothing is sent.
  std::vector<unsigned long> e = longsOf(m_display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (e.size() != 4) return;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window;
  ev.xclient.message_type = XInternAtom(m_display, "_NET_MOVERESIZE_WINDOW", False);
  ev.xclient.format = 32;
  // Low bits are the gravity. Bits 8 to 11 say x, y, width and height are all given, and bits 12
  // and 13 give source 2, a pager.
  ev.xclient.data.l[0] = NorthWestGravity | (0xF << 8) | (2 << 12);
  ev.xclient.data.l[1] = frame.left;
  ev.xclient.data.l[2] = frame.top;
  // The frame's width minus the left and right extents: 402 with {1,1,...} gives 400.
  ev.xclient.data.l[3] = frame.right - frame.left - static_cast<long>(e[0] + e[1]);
  ev.xclient.data.l[4] = frame.bottom - frame.top - static_cast<long>(e[2] + e[3]);
  XSendEvent(m_display, DefaultRootWindow(m_display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XSync(m_display, False);
}

// Names are not checked: one with no key sends keycode 0.
void XDriver::keysElsewhere(const std::vector<std::string>& keys) {
  std::vector<KeyCode> codes;
  for (const std::string& k : keys) codes.push_back(XKeysymToKeycode(m_display, XStringToKeysym(k.c_str())));
  for (KeyCode c : codes) XTestFakeKeyEvent(m_display, c, True, CurrentTime);
  for (auto c = codes.rbegin(); c != codes.rend(); ++c) XTestFakeKeyEvent(m_display, *c, False, CurrentTime);
  XSync(m_display, False);
}

// A window of the driver's own asks the window manager for its frame's extents: the answer comes
// once the window manager has handled everything sent before the question.
bool XDriver::windowManagerCaughtUp() {
  ::Window probe = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
  // The probe is never mapped. Sending the question to the root puts it after every earlier
  // request in the window manager's order.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = probe;
  ev.xclient.message_type = XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False);
  ev.xclient.format = 32;
  XSendEvent(m_display, DefaultRootWindow(m_display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XSync(m_display, False);
  const auto end = std::chrono::steady_clock::now() + kDeliveryLimit;
  bool answered = false;
  // Polled every millisecond for up to kDeliveryLimit. The probe is destroyed whether or not an
  // answer came.
  while (!(answered = longsOf(m_display, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4) &&
         std::chrono::steady_clock::now() < end)
    SDL_Delay(1);
  XDestroyWindow(m_display, probe);
  XSync(m_display, False);
  return answered;
}

}  // namespace deskapp_test
