/*
 * Checks TextClipboard's line-break conversion in both directions and checks that edit controls
 * copy, cut and paste through it. toDesktop turns each CRLF into LF. fromDesktop turns each bare
 * LF into CRLF, leaving an existing CRLF and a lone CR as they are. The edit test copies a
 * multiline selection and pastes it into another edit. It then pastes text set directly on the
 * clipboard, and shows that a read-only edit copies on cut but refuses paste and cut changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/TextClipboard.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

TEST(TextClipboard, LineBreaksBetweenUsAndTheDesktop) {
  struct Case {
    const char* ours;
    const char* desktop;
  };
  // Each pair must map exactly both ways, so UTF-8 bytes, a lone CR and the empty string all pass
  // through unchanged.
  const Case cases[] = {
      {"one\r\ntwo", "one\ntwo"},
      {"\r\n\r\n", "\n\n"},
      {"a\rb", "a\rb"},  // a lone carriage return is text
      {"caf\xC3\xA9\r\n", "caf\xC3\xA9\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextClipboard::toDesktop(c.ours), c.desktop) << c.ours;
    EXPECT_EQ(TextClipboard::fromDesktop(c.desktop), c.ours) << c.ours;
  }
  EXPECT_EQ(TextClipboard::fromDesktop("x\r\ny\nz"), "x\r\ny\r\nz");  // breaks already ours stay
}

TEST(TextClipboard, EditControlsCopyAndPasteThroughIt) {
  Recorder::registerClass();
  HWND top = makeTopLevel();
  auto makeEdit = [&](const char* text, DWORD style) {
    return CreateWindowEx(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 80, top, nullptr,
                          nullptr, nullptr);
  };
  HWND source = makeEdit("first\r\nsecond", ES_MULTILINE);
  HWND target = makeEdit("", ES_MULTILINE);
  HWND readOnly = makeEdit("keep", ES_READONLY);
  // Characters 3 to 9 of "first\r\nsecond" are "st", CR, LF, "sec", the text the copy must yield.
  SendMessage(source, EM_SETSEL, 3, 10);
  SendMessage(source, WM_COPY, 0, 0);
  EXPECT_EQ(TextClipboard::text(), "st\r\nsec");
  SendMessage(target, WM_PASTE, 0, 0);
  char buf[64];
  GetWindowText(target, buf, sizeof buf);
  EXPECT_STREQ(buf, "st\r\nsec");

  // Setting the clipboard directly and pasting over a full selection replaces the earlier text.
  TextClipboard::setText("new \xE2\x82\xAC text");
  SendMessage(target, EM_SETSEL, 0, -1);
  SendMessage(target, WM_PASTE, 0, 0);
  GetWindowText(target, buf, sizeof buf);
  EXPECT_STREQ(buf, "new \xE2\x82\xAC text");
  SendMessage(readOnly, WM_PASTE, 0, 0);
  GetWindowText(readOnly, buf, sizeof buf);
  EXPECT_STREQ(buf, "keep");
  SendMessage(readOnly, EM_SETSEL, 0, 2);
  SendMessage(readOnly, WM_CUT, 0, 0);  // copies, but a read-only text keeps its text
  EXPECT_EQ(TextClipboard::text(), "ke");
  GetWindowText(readOnly, buf, sizeof buf);
  EXPECT_STREQ(buf, "keep");
  DestroyWindow(top);
}

}  // namespace
