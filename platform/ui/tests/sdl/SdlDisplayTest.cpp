// Runs under a virtual X server: proves that shown windows become real SDL windows and that SDL
// input comes back as window messages.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/ui/Backend.h"
#include "platform/ui/Display.h"
#include "platform/ui/TextClipboard.h"
#include "platform/ui/UI.h"

namespace {

LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST(SdlDisplay, ShownWindowsAreRealAndTheirInputComesBack) {
  ::setenv("SKARN_DISPLAY", "sdl", 1);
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

  DestroyWindow(shown);
  EXPECT_FALSE(backend->hasNativeWindow(shown));
  DestroyWindow(hidden);
}

}  // namespace
