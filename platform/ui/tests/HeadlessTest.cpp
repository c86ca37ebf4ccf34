/*
 * Checks that the tests run on the headless display backend, that DisplayMarks reports the watched
 * window class's first complete frame and then its first idle moment exactly once each, and that
 * Headless::renderToPng captures a window with its frame, its children and a child's clipped
 * painting. The Png helper reads a written PNG back through cairo so that single pixels can be
 * compared as COLORREF values. Rendered files go under the directory named by SKARN_HOME.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Display.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

// Owns a cairo image surface loaded from a PNG file and destroys it when it leaves scope; the
// tests check ok() before they read sizes or pixels.
struct Png {
  explicit Png(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
  ~Png() { cairo_surface_destroy(surface); }
  bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface); }
  int height() const { return cairo_image_surface_get_height(surface); }
  COLORREF at(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Reads one 32-bit pixel at byte offset y * stride + x * 4. Cairo keeps image pixels as
    // native-endian words with red in bits 16-23, green in 8-15 and blue in 0-7, so 0xFFFF0000
    // becomes RGB(255, 0, 0). Alpha is dropped.
    uint32_t v =
        *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  cairo_surface_t* surface;
};

std::string outPath(const char* name) {
  // Joins the SKARN_HOME directory and a file name with '/', e.g. "top.png" gives SKARN_HOME's
  // path followed by "/top.png".
  return std::string(std::getenv("SKARN_HOME")) + "/" + name;
}

TEST(Headless, TestsRunOnTheHeadlessDisplay) {
  EXPECT_EQ(Display::requested(), Display::Backend::Headless);
  EXPECT_EQ(Display::active(), Display::Backend::Headless);
}

// The benchmarks' marks: the watched window's first whole picture (its children painted too), then
// its thread's first look that finds nothing to do; each once, and none while work is waiting.
TEST(Headless, MarksTheWatchedWindowsFirstWholeFrameThenTheIdleMoment) {
  // Clears the log and handler shared through Recorder so that messages and a handler left by
  // earlier tests do not leak into this one.
  Recorder::log().clear();
  Recorder::handler() = nullptr;
  Recorder::registerClass();
  std::vector<std::string> marks;
  DisplayMarks::watchForTest(Recorder::kClass, [&](const char* mark) { marks.push_back(mark); });
  HWND top = makeTopLevel("Watched", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  makeChild(top, 1, {10, 10, 100, 100});
  // The posted WM_USER waits ahead of the paint, so the first PeekMessage returns it, and the
  // paint is handed out only once nothing else is queued.
  PostMessage(top, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // the frame's paint
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  // Dispatching only the top-level window's paint leaves the child still invalid, so the frame is
  // not yet whole.
  DispatchMessage(&m);
  EXPECT_TRUE(marks.empty()) << "the child still waits for its paint";
  // PM_NOREMOVE with a window filter only peeks and does not count as the thread finding nothing
  // to do.
  PeekMessage(&m, top, 0, 0, PM_NOREMOVE);
  EXPECT_TRUE(marks.empty()) << "a filtered look is no idle moment";
  // pump delivers the child's paint and then looks with nothing waiting, which gives both marks in
  // this order.
  pump();
  EXPECT_EQ(marks, (std::vector<std::string>{"first-frame", "idle"}));
  // A new invalidation after both marks must not produce a second first-frame mark.
  InvalidateRect(top, nullptr, TRUE);
  pump();
  EXPECT_EQ(marks.size(), 2u) << "each once; the headless display shows no later frames";
  // Clears the watch so that no later callback touches the local marks vector, which the lambda
  // captured by reference.
  DisplayMarks::watchForTest("", nullptr);
  DestroyWindow(top);
  pump();
}

TEST(Headless, RendersAWindowWithItsChildrenAndFrame) {
  Recorder::log().clear();
  // COLOR_WINDOW + 1 as the class brush paints the client background in the window colour, which
  // the checks below expect to read as white.
  Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)));
  HWND top = makeTopLevel("Render", WS_OVERLAPPEDWINDOW, {50, 50, 250, 200});
  HWND child = makeChild(top, 1, {20, 20, 70, 50});
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  Recorder::handler() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT&) {
    // Only the child's paint is taken over; returning false sends every other message to default
    // processing.
    if (msg != WM_PAINT || hwnd != child) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT huge{-100, -100, 500, 500};  // a child cannot paint outside itself
    FillRect(dc, &huge, red);
    EndPaint(hwnd, &ps);
    return true;
  };
  ShowWindow(top, SW_SHOW);

  ASSERT_TRUE(Headless::renderToPng(top, outPath("top.png")));
  Png png(outPath("top.png"));
  ASSERT_TRUE(png.ok());
  // The image spans the whole window rectangle: 250 - 50 by 200 - 50 gives 200 x 150.
  EXPECT_EQ(png.width(), 200);
  EXPECT_EQ(png.height(), 150);
  POINT client{0, 0};
  ClientToScreen(top, &client);
  // Turns the client origin from screen into image coordinates by subtracting the window's screen
  // origin (50, 50), so cx and cy are the frame's left and top thickness.
  int cx = client.x - 50, cy = client.y - 50;
  // The child covers client pixels 20..69 by 20..49, so its corners read red and the pixels just
  // outside it show the white background.
  EXPECT_EQ(png.at(cx + 20, cy + 20), RGB(255, 0, 0));
  EXPECT_EQ(png.at(cx + 69, cy + 49), RGB(255, 0, 0));
  EXPECT_EQ(png.at(cx + 19, cy + 20), RGB(255, 255, 255));
  EXPECT_EQ(png.at(cx + 70, cy + 49), RGB(255, 255, 255));
  // Three pixels above the client area, at x 100, lies the caption.
  EXPECT_EQ(png.at(100, cy - 3), GetSysColor(COLOR_ACTIVECAPTION));

  // Rendering the child alone gives just its 50 x 30 rectangle, red all over because its FillRect
  // was clipped to it.
  ASSERT_TRUE(Headless::renderToPng(child, outPath("child.png")));
  Png part(outPath("child.png"));
  ASSERT_TRUE(part.ok());
  EXPECT_EQ(part.width(), 50);
  EXPECT_EQ(part.height(), 30);
  EXPECT_EQ(part.at(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(part.at(49, 29), RGB(255, 0, 0));

  // Repainting the frame alone (activation) keeps the client area and its children.
  SendMessage(top, WM_NCACTIVATE, FALSE, 0);
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  ASSERT_TRUE(Headless::renderToPng(top, outPath("reactivated.png")));
  Png again(outPath("reactivated.png"));
  ASSERT_TRUE(again.ok());
  // The client pixels are checked again: repainting the frame must not erase the red child or the
  // white background.
  EXPECT_EQ(again.at(cx + 20, cy + 20), RGB(255, 0, 0));
  EXPECT_EQ(again.at(cx + 19, cy + 20), RGB(255, 255, 255));
  EXPECT_EQ(again.at(100, cy - 3), GetSysColor(COLOR_ACTIVECAPTION));

  DestroyWindow(top);
  // The brush is deleted only after the window whose paint handler uses it has been destroyed.
  DeleteObject(red);
}

}  // namespace
