// Runs under a virtual X server: proves that shown windows become real SDL windows and that SDL
// input comes back as window messages.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Display.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Sound.h"
#include "platform/ui/TextClipboard.h"
#include "platform/ui/Tray.h"
#include "platform/ui/UI.h"
#include "platform/ui/tests/WavFile.h"

// Last: the window system's headers define macros (None, Bool, Status ...).
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The SDL display needs an X server: without one (DISPLAY unset, or no server at it) every test of
// this program is skipped at once, saying why (GoogleTest and CTest report the tests skipped),
// instead of waiting on a display that never comes. CTest runs the program under xvfb-run.
std::optional<std::string> noXServer() {
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    const char* name = std::getenv("DISPLAY");
    Display* x = name && *name ? XOpenDisplay(nullptr) : nullptr;
    if (x) {
      XCloseDisplay(x);
      return std::nullopt;
    }
    return std::string("No X display: ") +
           (name && *name ? "no X server answers at DISPLAY=" + std::string(name) : "DISPLAY is not set") +
           ". The SDL display's tests run on an X server (xvfb-run -a PlatformUISdlTest).";
  }();
  return why;
}

class SdlDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto why = noXServer()) GTEST_SKIP() << *why;
  }
};
using SdlDisplayDeathTest = SdlDisplay;

// The SDL display for one test; the display the test main chose is given back after it.
class SdlDisplayChosen {
 public:
  SdlDisplayChosen() {
    const char* before = std::getenv("SKARN_DISPLAY");
    m_before = before ? before : "headless";
    ::setenv("SKARN_DISPLAY", "sdl", 1);
  }
  ~SdlDisplayChosen() { ::setenv("SKARN_DISPLAY", m_before.c_str(), 1); }

 private:
  std::string m_before;
};

// A property of an X window as the 32-bit items Xlib hands out (as longs); empty when it has none.
std::vector<long> X11Property(uint64_t window, const char* name) {
  std::vector<long> items;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, static_cast<::Window>(window), XInternAtom(display, name, False), 0,
                         1 << 20, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return items;
}

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A window class registered for one test's time: a class stays registered for the process, and the
// same test run again in it (--gtest_repeat) registers its class again.
class ClassOfTheTest {
 public:
  explicit ClassOfTheTest(const WNDCLASS& wc)
      : m_name(wc.lpszClassName), m_registered(RegisterClass(&wc) != 0) {}
  ~ClassOfTheTest() {
    if (m_registered) UnregisterClass(m_name.c_str(), nullptr);
  }
  ClassOfTheTest(const ClassOfTheTest&) = delete;
  ClassOfTheTest& operator=(const ClassOfTheTest&) = delete;
  explicit operator bool() const { return m_registered; }

 private:
  std::string m_name;
  bool m_registered;
};

// Voluntary switches of the calling thread away from its processor (each wait that slept).
long SleepsOfThisThread() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

// A program whose windows are all gone (or hidden) sleeps in its waits on the display: a wait of
// 300 ms for its timer wakes it about once, not every millisecond as the display's own wait does
// with no window to wake it through. First in the program, while no other test left a window.
TEST_F(SdlDisplay, AWaitWithNoWindowLeftSleepsUntilItsTimer) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlGone";
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND gone = CreateWindow("SdlGone", "Gone", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                           nullptr, nullptr);
  ShowWindow(gone, SW_SHOW);
  UpdateWindow(gone);
  ASSERT_TRUE(skarn::Backend::active()->hasNativeWindow(gone));
  DestroyWindow(gone);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);

  // A short wait first, so that the one measured finds its code paged in (a page read from disk is
  // a sleep too).
  const auto waitForTimer = [&m](UINT ms) {
    const UINT_PTR timer = SetTimer(nullptr, 0, ms, nullptr);
    while (timer && GetMessage(&m, nullptr, 0, 0) > 0 && !(m.message == WM_TIMER && m.wParam == timer))
      DispatchMessage(&m);
    KillTimer(nullptr, timer);
    return timer != 0;
  };
  ASSERT_TRUE(waitForTimer(50));
  const long before = SleepsOfThisThread();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitForTimer(300));
  const long sleeps = SleepsOfThisThread() - before;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_LT(sleeps, 60) << "the wait of 300 ms woke " << sleeps << " times";
}

TEST_F(SdlDisplay, ShownWindowsAreRealAndTheirInputComesBack) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlProbe";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND hidden = CreateWindow("SdlProbe", "Hidden", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
  HWND shown = CreateWindow("SdlProbe", "Shown", WS_OVERLAPPEDWINDOW, 40, 40, 320, 200, nullptr, nullptr,
                            nullptr, nullptr);
  ShowWindow(shown, SW_SHOW);
  UpdateWindow(shown);
  ASSERT_EQ(skarn::Display::active(), skarn::Display::Backend::Sdl);
  skarn::Backend* backend = skarn::Backend::active();
  EXPECT_TRUE(backend->hasNativeWindow(shown));
  EXPECT_FALSE(backend->hasNativeWindow(hidden));

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_q;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  bool seen = false;
  MSG m;
  for (int i = 0; i < 500 && !seen; ++i) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_KEYDOWN && m.wParam == 'Q' && m.hwnd == shown) seen = true;
      DispatchMessage(&m);
    }
    SDL_Delay(2);
  }
  EXPECT_TRUE(seen);

  // Plain text goes to the desktop's clipboard and comes back, with the desktop's line breaks.
  skarn::TextClipboard::setText("one\r\ntwo");
  char* desktop = SDL_GetClipboardText();
  ASSERT_TRUE(desktop);
  EXPECT_STREQ(desktop, "one\ntwo");
  SDL_free(desktop);
  ASSERT_EQ(SDL_SetClipboardText("from\nthe desktop"), 0);
  EXPECT_EQ(skarn::TextClipboard::text(), "from\r\nthe desktop");

  // The window's icon is the one the window manager shows for it.
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  ASSERT_NE(icon, nullptr);
  SendMessage(shown, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  const std::vector<long> shownIcon = X11Property(backend->nativeWindow(shown), "_NET_WM_ICON");
  ASSERT_GE(shownIcon.size(), 3u) << "no icon on the X window";
  EXPECT_EQ(shownIcon[0], GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(shownIcon[1], GetSystemMetrics(SM_CYICON));
  EXPECT_EQ(shownIcon.size(), 2u + static_cast<size_t>(shownIcon[0] * shownIcon[1]));

  DestroyWindow(shown);
  EXPECT_FALSE(backend->hasNativeWindow(shown));
  DestroyWindow(hidden);
}

// Pushes SDL events, then runs the message loop until `done` holds (or a generous number of rounds).
template <class Done>
void pushAndRun(std::vector<SDL_Event> events, Done done) {
  for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
  MSG m;
  for (int i = 0; i < 500 && !done(); ++i) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    SDL_Delay(2);
  }
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event textEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

std::string windowText(HWND h) {
  char buf[128] = {};
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

// A key pressed as SDL gives it: the press, the text the keyboard layout typed with it (if any), the
// release.
std::vector<SDL_Event> keyStroke(SDL_Keycode sym, const char* text, Uint16 mod = 0) {
  std::vector<SDL_Event> events{keyEvent(SDL_KEYDOWN, sym, mod)};
  if (*text) events.push_back(textEvent(text));
  events.push_back(keyEvent(SDL_KEYUP, sym, mod));
  return events;
}

// A key types what the keyboard layout's text says, not what the same key types on a US keyboard:
// Shift+7 typing "/" (German), the Q key typing "@" (with AltGr, German), a dead key then "e" typing
// "é" once. The keypad moves the caret while Num Lock is off (or Shift is held) and types digits
// while it is on.
TEST_F(SdlDisplay, KeysTypeWhatTheKeyboardLayoutSays) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlLayoutProbe";
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND top = CreateWindow("SdlLayoutProbe", "Layouts", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
  HWND field =
      CreateWindow("Edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, top, nullptr, nullptr, nullptr);
  const auto then = [](std::vector<SDL_Event> a, const std::vector<SDL_Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<SDL_Event> xy = then(keyStroke(SDLK_x, "x"), keyStroke(SDLK_y, "y"));
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    const char* typed;
  };
  const Case cases[] = {
      {"shifted digit",
       then(then({keyEvent(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT)}, keyStroke(SDLK_7, "/", KMOD_LSHIFT)),
            {keyEvent(SDL_KEYUP, SDLK_LSHIFT)}),
       "/"},
      {"third level", keyStroke(SDLK_q, "@"), "@"},
      {"dead key", then(keyStroke(SDLK_UNKNOWN, ""), keyStroke(SDLK_e, "\xC3\xA9")), "\xC3\xA9"},
      {"keypad with Num Lock on", keyStroke(SDLK_KP_7, "7", KMOD_NUM), "7"},
      {"keypad Home with Num Lock off", then(xy, keyStroke(SDLK_KP_7, "")), "|xy"},
      {"keypad Left with Num Lock off", then(xy, keyStroke(SDLK_KP_4, "")), "x|y"},
      {"keypad Home with Num Lock on and Shift", then(xy, keyStroke(SDLK_KP_7, "", KMOD_NUM | KMOD_LSHIFT)),
       "|xy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWindowText(field, "");
    SetFocus(field);
    // A bar typed last shows where the caret was.
    pushAndRun(then(c.events, keyStroke(SDLK_BACKSLASH, "|", KMOD_LSHIFT)),
               [&] { return windowText(field).find('|') != std::string::npos; });
    std::string expected = c.typed;
    if (expected.find('|') == std::string::npos) expected += '|';
    EXPECT_EQ(windowText(field), expected);
  }
  DestroyWindow(top);
}

// A key press brings its character both as the key and as text: it is typed once. Text that comes
// without a key (an input method's result, a key with no virtual key) is typed whole.
TEST_F(SdlDisplay, TypedTextReachesEditsAndComboBoxesWhole) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlTypingProbe";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND top = CreateWindow("SdlTypingProbe", "Typing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
  for (const char* cls : {"Edit", "ComboBox"}) {
    SCOPED_TRACE(cls);
    HWND field = CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 10, 200, 100, top, nullptr,
                              nullptr, nullptr);
    SetFocus(field);
    const std::string expected = "a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80<";
    pushAndRun({keyEvent(SDL_KEYDOWN, SDLK_a), textEvent("a"), keyEvent(SDL_KEYUP, SDLK_a),
                textEvent("\xC3\xA9"), textEvent("\xE6\x97\xA5\xE6\x9C\xAC"), textEvent("\xF0\x9F\x98\x80"),
                keyEvent(SDL_KEYDOWN, SDLK_LESS), textEvent("<"), keyEvent(SDL_KEYUP, SDLK_LESS)},
               [&] { return windowText(field).size() >= expected.size(); });
    EXPECT_EQ(windowText(field), expected);
    pushAndRun({keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), keyEvent(SDL_KEYUP, SDLK_BACKSPACE),
                keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), keyEvent(SDL_KEYUP, SDLK_BACKSPACE)},
               [&] { return windowText(field).size() < expected.size() - 1; });
    EXPECT_EQ(windowText(field), "a\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC");
    DestroyWindow(field);
  }
  DestroyWindow(top);
}

uint32_t sdlWindowTitled(const char* title) {
  for (uint32_t i = 1; i < 64; ++i)
    if (SDL_Window* w = SDL_GetWindowFromID(i); w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return i;
  return 0;
}

// Records the files of a drop.
struct FileTarget : IDropTarget {
  std::vector<std::string> files;
  STDMETHOD(QueryInterface)(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(DragEnter)(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  STDMETHOD(DragOver)(DWORD, POINTL, DWORD* effect) override {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  STDMETHOD(DragLeave)() override { return S_OK; }
  STDMETHOD(Drop)(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC fmt{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&fmt, &medium) != S_OK) return E_FAIL;
    auto drop = static_cast<HDROP>(medium.hGlobal);
    for (UINT i = 0; i < DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
      char name[MAX_PATH];
      DragQueryFile(drop, i, name, MAX_PATH);
      files.push_back(name);
    }
    ReleaseStgMedium(&medium);
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
};

TEST_F(SdlDisplay, FilesDroppedFromTheDesktopReachTheDropTarget) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlDropProbe";
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND shown = CreateWindow("SdlDropProbe", "Drop here", WS_POPUP | WS_VISIBLE, 60, 60, 200, 150, nullptr,
                            nullptr, nullptr, nullptr);
  FileTarget target;
  ASSERT_EQ(RegisterDragDrop(shown, &target), S_OK);
  uint32_t id = 0;
  for (uint32_t i = 1; i < 64 && !id; ++i)
    if (SDL_Window* w = SDL_GetWindowFromID(i); w && std::strcmp(SDL_GetWindowTitle(w), "Drop here") == 0)
      id = i;
  ASSERT_NE(id, 0u);

  SDL_Event e{};
  e.type = SDL_DROPBEGIN;
  e.drop.windowID = id;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  for (const char* path : {"/tmp/one.vcf", "/tmp/two.vcs"}) {
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  e.type = SDL_DROPCOMPLETE;
  e.drop.file = nullptr;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  MSG m;
  for (int i = 0; i < 500 && target.files.empty(); ++i) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    SDL_Delay(2);
  }
  EXPECT_EQ(target.files, (std::vector<std::string>{"Z:\\tmp\\one.vcf", "Z:\\tmp\\two.vcs"}));
  RevokeDragDrop(shown);
  DestroyWindow(shown);
}

UINT g_trayMouse = 0;
LRESULT CALLBACK trayOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP + 1 && wParam == 7) g_trayMouse = static_cast<UINT>(lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SdlDisplay, TrayIconIsATopMostWindowThatReportsClicks) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = trayOwnerProc;
  wc.lpszClassName = "SdlTrayOwner";
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND owner = CreateWindow("SdlTrayOwner", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  NOTIFYICONDATA d{};
  d.cbSize = sizeof d;
  d.hWnd = owner;
  d.uID = 7;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = WM_APP + 1;
  d.hIcon = LoadIcon(nullptr, IDI_INFORMATION);
  std::strcpy(d.szTip, "Tray probe");
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &d));
  uint32_t id = sdlWindowTitled("Tray probe");
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(SDL_GetWindowFlags(SDL_GetWindowFromID(id)) & SDL_WINDOW_ALWAYS_ON_TOP);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 5;
  e.button.y = 5;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.type = SDL_MOUSEBUTTONUP;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  MSG m;
  for (int i = 0; i < 500 && g_trayMouse != WM_LBUTTONUP; ++i) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    SDL_Delay(2);
  }
  EXPECT_EQ(g_trayMouse, static_cast<UINT>(WM_LBUTTONUP));

  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &d));
  EXPECT_EQ(sdlWindowTitled("Tray probe"), 0u);
  DestroyWindow(owner);
}

TEST_F(SdlDisplay, SoundsPlayThroughSdlAudio) {
  SdlDisplayChosen display;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string wav = std::string(std::getenv("SKARN_HOME")) + "/tick.wav";
  skarn::testing::writeWav(wav, 400, 22050);  // converted to the device's rate and channels
  EXPECT_TRUE(PlaySound(wav.c_str(), nullptr, SND_FILENAME));
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO));
  EXPECT_TRUE(PlaySound(wav.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_PURGE));
  EXPECT_FALSE(PlaySound((wav + ".missing").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_EQ(skarn::Sound::takeRecorded().size(), 4u);
}

// A thread other than the display's waits for its messages as usual: each message posted to it wakes
// it, also one posted while it is on its way to sleep (after looking at the display).
TEST_F(SdlDisplay, AThreadBesideTheDisplaysWakesForEveryMessagePostedToIt) {
  SdlDisplayChosen display;
  ASSERT_NE(skarn::Backend::active(), nullptr);
  std::atomic<DWORD> threadId{0};
  std::atomic<int> taken{0};
  std::thread worker([&] {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    threadId = GetCurrentThreadId();
    while (GetMessage(&m, nullptr, 0, 0) > 0) ++taken;
  });
  while (!threadId) std::this_thread::yield();
  // The next message goes as soon as the one before was taken, while the thread looks for more.
  for (int posted = 1; posted <= 2000; ++posted) {
    ASSERT_TRUE(PostThreadMessage(threadId, WM_APP, 0, 0));
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (taken < posted && std::chrono::steady_clock::now() < patience) {
    }
    if (taken < posted) {
      ADD_FAILURE() << "message " << posted << " was left waiting";
      break;
    }
  }
  PostThreadMessage(threadId, WM_QUIT, 0, 0);
  worker.join();
}

// The child of the root window that holds an X window, and whether `upper` is stacked above `lower`.
::Window RootChildOf(Display* display, ::Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  while (window && XQueryTree(display, window, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

bool StackedAbove(Display* display, ::Window upper, ::Window lower) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  std::vector<::Window> stack(children, children + count);  // bottom to top
  if (children) XFree(children);
  const auto at = [&](::Window w) { return std::find(stack.begin(), stack.end(), RootChildOf(display, w)); };
  return at(upper) != stack.end() && at(lower) != stack.end() && at(upper) > at(lower);
}

// Two modal dialogs stacked over a window, each disabling the one below it: the display's keyboard
// given to the window (raised over the others, as a window manager does with a window clicked) or
// to the dialog between goes to the top dialog, which is raised over it.
TEST_F(SdlDisplay, TheKeyboardGivenUnderTwoStackedModalDialogsGoesToTheTopOne) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlStack";
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  HWND main = CreateWindow("SdlStack", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                           nullptr);
  ShowWindow(main, SW_SHOW);
  HWND middle =
      CreateWindow("SdlStack", "Middle", kDialog, 60, 60, 240, 160, main, nullptr, nullptr, nullptr);
  EnableWindow(main, FALSE);
  ShowWindow(middle, SW_SHOW);
  HWND top = CreateWindow("SdlStack", "Top", kDialog, 100, 100, 160, 100, middle, nullptr, nullptr, nullptr);
  EnableWindow(middle, FALSE);
  ShowWindow(top, SW_SHOW);
  skarn::Backend* backend = skarn::Backend::active();
  ASSERT_NE(backend, nullptr);
  Display* x = XOpenDisplay(nullptr);
  ASSERT_NE(x, nullptr);
  const auto native = [&](HWND h) { return static_cast<::Window>(backend->nativeWindow(h)); };
  // The display's answers to the windows' showing are taken first: the keyboard rests on the top one.
  int quiet = 0;
  pushAndRun({}, [&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
    SDL_PumpEvents();
    const bool calm =
        focus == native(top) && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0;
    quiet = calm ? quiet + 1 : 0;
    return quiet >= 5;
  });
  for (HWND given : {main, middle}) {
    SCOPED_TRACE(windowText(given));
    XRaiseWindow(x, native(given));
    XSetInputFocus(x, native(given), RevertToParent, CurrentTime);
    XSync(x, False);
    pushAndRun({}, [&] { return StackedAbove(x, native(top), native(given)); });
    EXPECT_TRUE(StackedAbove(x, native(top), native(given))) << "the top dialog is raised over it";
    EXPECT_EQ(GetActiveWindow(), top);
  }
  XCloseDisplay(x);
  DestroyWindow(top);
  DestroyWindow(middle);
  DestroyWindow(main);
}

// A window shown without activation (an alarm coming while the person types elsewhere) asks the
// window manager not to give it the keyboard, a user time of 0, and the window typed in stays the
// active one; a window shown as usual asks nothing of the kind and becomes the active one. Shown a
// second time, after a hide, it asks the same again.
TEST_F(SdlDisplay, AWindowShownWithoutActivationAsksTheWindowManagerNotToFocusIt) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlQuiet";
  const ClassOfTheTest registered(wc);
  ASSERT_TRUE(registered);
  HWND typing = CreateWindow("SdlQuiet", "Typing", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
  ShowWindow(typing, SW_SHOW);
  skarn::Backend* backend = skarn::Backend::active();
  ASSERT_NE(backend, nullptr);
  const struct {
    const char* name;
    int command;
    bool quiet;
  } cases[] = {{"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, true},
               {"SW_SHOWNA", SW_SHOWNA, true},
               {"SW_SHOW", SW_SHOW, false},
               {"SW_SHOWNORMAL", SW_SHOWNORMAL, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND alarm = CreateWindow("SdlQuiet", "Alarm", WS_POPUP | WS_CAPTION | WS_SYSMENU, 40, 40, 200, 100,
                              nullptr, nullptr, nullptr, nullptr);
    for (int shown = 0; shown < 2; ++shown) {
      ShowWindow(alarm, c.command);
      const std::vector<long> time = X11Property(backend->nativeWindow(alarm), "_NET_WM_USER_TIME");
      EXPECT_EQ(time.size() == 1 && time[0] == 0, c.quiet) << "shown " << shown + 1 << " times";
      EXPECT_EQ(GetActiveWindow(), c.quiet ? typing : alarm) << "shown " << shown + 1 << " times";
      ShowWindow(alarm, SW_HIDE);
      SetActiveWindow(typing);
    }
    DestroyWindow(alarm);
  }
  DestroyWindow(typing);
}

// ---- The display lost while a dialog closes ----------------------------------------------------------

// What the owner's caller did with the dialog's result by the time the session ended.
const char* g_resultAtTheEnd = "none";

LRESULT CALLBACK endingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_QUERYENDSESSION) return TRUE;
  if (msg == WM_ENDSESSION) {
    std::fprintf(stderr, "result at the end: %s\n", g_resultAtTheEnd);
    std::fflush(stderr);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The connection to the display, broken under the window system as a display that went away breaks
// it: the next call that speaks to the display meets the loss.
void BreakTheDisplaysConnection() {
  for (Uint32 id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
      ::shutdown(ConnectionNumber(info.info.x11.display), SHUT_RDWR);
      return;
    }
  }
}

// OK breaks the display's connection, then ends the dialog: its window goes away over a lost display.
INT_PTR CALLBACK breakingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
    BreakTheDisplaysConnection();
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  return FALSE;
}

const skarn::res::DialogItem kBreakingItems[] = {
    {"BUTTON", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 50, 30, 50, 14},
};
const skarn::res::Dialog kBreaking{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   150,
                                   50,
                                   "Breaking",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kBreakingItems};

// A shown window of a class registered for it.
HWND ShowWindowOfItsOwnClass(const char* className, WNDPROC proc, const char* title) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  HWND window =
      CreateWindow(className, title, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

// The session ends at the next call that meets the loss; a loss never met ends the run with status 3
// after a while, so the test fails instead of waiting for ever.
[[noreturn]] void RunUntilTheSessionEnds() {
  SetTimer(nullptr, 0, 100, nullptr);
  MSG m;
  int ticks = 0;
  while (GetMessage(&m, nullptr, 0, 0) > 0 && !(m.message == WM_TIMER && ++ticks > 200)) DispatchMessage(&m);
  std::exit(3);
}

// The loss is met inside the dialog's closing: the close and its caller's use of the result come
// first, then the session ends as at a termination signal (the windows asked and told, status 0),
// so what the dialog gave is in what the windows save.
TEST_F(SdlDisplayDeathTest, TheDisplayLostAsADialogClosesEndsTheSessionAfterTheDialogsResult) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SdlDisplayChosen display;
        HWND owner = ShowWindowOfItsOwnClass("SdlEnding", endingProc, "Owner");
        if (DialogBoxIndirectParam(nullptr, &kBreaking, owner, breakingProc, 0) == IDOK)
          g_resultAtTheEnd = "stored";
        RunUntilTheSessionEnds();
      },
      ::testing::ExitedWithCode(0), "result at the end: stored");
}

// ---- The display lost in any step of the display's thread ---------------------------------------------

// What the window does once the display's connection is broken: each a step in which the display's
// thread meets the loss outside its reading of events, after which the same round of its wait goes
// on (the window's pixels copied, the cursor, the pointer, the event pump).
LRESULT CALLBACK losingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_QUERYENDSESSION) return TRUE;
  if (msg == WM_ENDSESSION) {
    std::fprintf(stderr, "the session ended: %s\n", wParam ? "yes" : "no");
    std::fflush(stderr);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The display's connection breaks while the program works in a window's handler (a repaint, a
// cursor set, a window shown, moved or retitled): the display's thread meets the loss in the next
// step that speaks to the display, and neither that step's rest nor the event pump after it calls
// the display again. The session ends as at a termination signal: the window told, status 0, never a
// crash.
TEST_F(SdlDisplayDeathTest, TheDisplayLostInAnyStepEndsTheSessionWithoutACrash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*afterTheBreak)(HWND window);
  };
  const Case cases[] = {
      {"a repaint", [](HWND w) { InvalidateRect(w, nullptr, TRUE); }},
      {"a cursor set", [](HWND) { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }},
      {"a window shown",
       [](HWND w) {
         HWND other = CreateWindow("SdlLosing", "Other", WS_OVERLAPPEDWINDOW, 40, 40, 200, 100, w, nullptr,
                                   nullptr, nullptr);
         ShowWindow(other, SW_SHOW);
       }},
      {"a window moved and retitled",
       [](HWND w) {
         SetWindowPos(w, nullptr, 30, 30, 320, 220, SWP_NOZORDER);
         SetWindowText(w, "Moved");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          SdlDisplayChosen display;
          HWND window = ShowWindowOfItsOwnClass("SdlLosing", losingProc, "Losing");
          MSG m;
          for (int round = 0; round < 20 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++round)
            DispatchMessage(&m);
          BreakTheDisplaysConnection();
          c.afterTheBreak(window);
          RunUntilTheSessionEnds();
        },
        ::testing::ExitedWithCode(0), "the session ended: yes");
  }
}

}  // namespace
