// Runs under a virtual X server: proves that shown windows become real SDL windows and that SDL
// input comes back as window messages.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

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
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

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

TEST(SdlDisplay, ShownWindowsAreRealAndTheirInputComesBack) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlProbe";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  ASSERT_TRUE(RegisterClass(&wc));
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

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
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

// A key press brings its character both as the key and as text: it is typed once. Text that comes
// without a key (an input method's result, a key with no virtual key) is typed whole.
TEST(SdlDisplay, TypedTextReachesEditsAndComboBoxesWhole) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlTypingProbe";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  ASSERT_TRUE(RegisterClass(&wc));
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

TEST(SdlDisplay, FilesDroppedFromTheDesktopReachTheDropTarget) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "SdlDropProbe";
  ASSERT_TRUE(RegisterClass(&wc));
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

TEST(SdlDisplay, TrayIconIsATopMostWindowThatReportsClicks) {
  SdlDisplayChosen display;
  WNDCLASS wc{};
  wc.lpfnWndProc = trayOwnerProc;
  wc.lpszClassName = "SdlTrayOwner";
  ASSERT_TRUE(RegisterClass(&wc));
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

TEST(SdlDisplay, SoundsPlayThroughSdlAudio) {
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

// A thread the display does not run on (a worker of a program that shows windows) takes each
// message posted to it, also one posted just as it goes to sleep: each message is posted a little
// later after the worker took the one before, so that one of them comes while it lets the window
// layer's lock go to look at the display.
TEST(SdlDisplay, AThreadBesideTheDisplayTakesEveryMessagePostedToIt) {
  SdlDisplayChosen display;
  HWND shown = CreateWindow("STATIC", "Display thread", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                            nullptr, nullptr, nullptr);
  ShowWindow(shown, SW_SHOW);
  ASSERT_NE(skarn::Backend::active(), nullptr);
  std::atomic<DWORD> workerId{0};
  std::atomic<int> taken{0};
  std::thread worker([&] {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue
    workerId = GetCurrentThreadId();
    while (GetMessage(&m, nullptr, 0, 0) > 0)
      if (m.message == WM_APP) ++taken;
  });
  while (workerId == 0) std::this_thread::yield();
  // A message that is never taken leaves the worker asleep: the next one wakes it.
  auto takenWithin = [&](int count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (taken < count)
      if (std::chrono::steady_clock::now() > end) return false;
    return true;
  };
  int missed = 0;
  for (int round = 1; round <= 20000 && missed == 0; ++round) {
    for (volatile int spin = round % 400; spin > 0; spin = spin - 1) {
    }
    PostThreadMessage(workerId, WM_APP, 0, 0);
    if (!takenWithin(round)) {
      ++missed;
      PostThreadMessage(workerId, WM_NULL, 0, 0);
    }
  }
  PostThreadMessage(workerId, WM_QUIT, 0, 0);
  worker.join();
  EXPECT_EQ(missed, 0) << "a message posted to the worker waited until the next one came";
  DestroyWindow(shown);
}

}  // namespace
