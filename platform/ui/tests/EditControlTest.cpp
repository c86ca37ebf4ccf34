#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class EditControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    m_dialog = makeTopLevel("Dialog", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
    ShowWindow(m_dialog, SW_SHOW);
    pump();
  }
  void TearDown() override { DestroyWindow(m_dialog); }

  HWND edit(DWORD style, const char* text) {
    HWND h = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 80,
                            m_dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(100)), nullptr, nullptr);
    SetFocus(h);
    pump();
    return h;
  }
  static std::string text(HWND h) {
    char buf[512];
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  static std::pair<DWORD, DWORD> selection(HWND h) {
    DWORD a = 0, b = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  int notifications(UINT code) const {
    int n = 0;
    for (const Received& r : Recorder::log())
      if (r.hwnd == m_dialog && r.msg == WM_COMMAND && HIWORD(r.wParam) == code) ++n;
    return n;
  }

  HWND m_dialog = nullptr;
};

void key(int vk) {
  Headless::pressKey(vk);
}
void chord(int modifier, int vk) {
  Headless::chord({modifier}, vk);
}

TEST_F(EditControlTest, EditingTable) {
  struct Case {
    const char* what;
    DWORD style;
    const char* initial;
    int selFrom, selTo;
    std::function<void()> act;
    const char* expected;
    DWORD caretFrom, caretTo;
  };
  const Case cases[] = {
      {"typing at the end", 0, "hello", 5, 5, [] { Headless::typeText("!"); }, "hello!", 6, 6},
      {"typing replaces the selection", 0, "hello", 0, 5, [] { Headless::typeText("X"); }, "X", 1, 1},
      {"backspace", 0, "hello", 5, 5, [] { key(VK_BACK), key(VK_BACK); }, "hel", 3, 3},
      {"shift+end selects, delete removes", 0, "hello", 0, 0, [] { chord(VK_SHIFT, VK_END), key(VK_DELETE); },
       "", 0, 0},
      {"ctrl+right jumps a word", 0, "hello world", 0, 0, [] { chord(VK_CONTROL, VK_RIGHT); }, "hello world",
       6, 6},
      {"left collapses a selection", 0, "hello", 1, 4, [] { key(VK_LEFT); }, "hello", 1, 1},
      {"typing then undo", 0, "abc", 3, 3, [] { Headless::typeText("de"), chord(VK_CONTROL, 'Z'); }, "abc", 3,
       3},
      {"undo of undo redoes", 0, "abc", 3, 3,
       [] { Headless::typeText("de"), chord(VK_CONTROL, 'Z'), chord(VK_CONTROL, 'Z'); }, "abcde", 5, 5},
      {"read-only ignores typing", ES_READONLY, "fixed", 5, 5, [] { Headless::typeText("x"), key(VK_BACK); },
       "fixed", 5, 5},
      {"upper-case style", ES_UPPERCASE, "", 0, 0, [] { Headless::typeText("abC"); }, "ABC", 3, 3},
      {"digits only", ES_NUMBER, "1", 1, 1, [] { Headless::typeText("2a3"); }, "123", 3, 3},
      {"single-line drops Enter", 0, "ab", 2, 2, [] { key(VK_RETURN); }, "ab", 2, 2},
      {"multi-line Enter breaks the line", ES_MULTILINE | ES_WANTRETURN, "ab", 1, 1, [] { key(VK_RETURN); },
       "a\r\nb", 3, 3},
      {"down keeps the column", ES_MULTILINE, "abcdef\r\nxy\r\nlonger line", 4, 4, [] { key(VK_DOWN); },
       "abcdef\r\nxy\r\nlonger line", 10, 10},
      {"down again starts from the short line's end", ES_MULTILINE, "abcdef\r\nxy\r\nlonger line", 4, 4,
       [] { key(VK_DOWN), key(VK_DOWN); }, "abcdef\r\nxy\r\nlonger line", 14, 14},
      {"backspace joins lines", ES_MULTILINE, "ab\r\ncd", 4, 4, [] { key(VK_BACK); }, "abcd", 2, 2},
      {"ctrl+backspace types no character", 0, "ab", 2, 2, [] { chord(VK_CONTROL, VK_BACK); }, "ab", 2, 2},
      {"a multi-byte character is typed and erased whole", 0, "a", 1, 1,
       [] { Headless::typeText("\xC3\xA9"), Headless::typeText("z"), key(VK_LEFT), key(VK_BACK); }, "az", 1,
       1},
      {"cut and paste", 0, "one two", 0, 3,
       [] { chord(VK_CONTROL, 'X'), key(VK_END), chord(VK_CONTROL, 'V'); }, " twoone", 7, 7},
  };
  for (const Case& c : cases) {
    HWND h = edit(c.style, c.initial);
    SendMessage(h, EM_SETSEL, static_cast<WPARAM>(c.selFrom), c.selTo);
    c.act();
    pump();
    EXPECT_EQ(text(h), c.expected) << c.what;
    EXPECT_EQ(selection(h), std::make_pair(c.caretFrom, c.caretTo)) << c.what;
    DestroyWindow(h);
  }
}

TEST_F(EditControlTest, TheLimitHoldsAndIsReported) {
  HWND h = edit(0, "abc");
  SendMessage(h, EM_LIMITTEXT, 5, 0);
  SendMessage(h, EM_SETSEL, 3, 3);
  Recorder::log().clear();
  Headless::typeText("defg");
  pump();
  EXPECT_EQ(text(h), "abcde");
  EXPECT_EQ(notifications(EN_MAXTEXT), 2);
  EXPECT_EQ(notifications(EN_CHANGE), 2);
  SetWindowText(h, "a text longer than the limit");  // the program itself is not limited
  EXPECT_EQ(text(h), "a text longer than the limit");
  EXPECT_FALSE(SendMessage(h, EM_CANUNDO, 0, 0));
  EXPECT_EQ(SendMessage(h, EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(EditControlTest, LinesAndPositions) {
  HWND h = edit(ES_MULTILINE | ES_AUTOVSCROLL, "first\r\nsecond line\r\n\r\nlast");
  EXPECT_EQ(SendMessage(h, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(h, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(h, EM_LINEINDEX, 3, 0), 22);
  EXPECT_EQ(SendMessage(h, EM_LINEINDEX, 9, 0), -1);
  EXPECT_EQ(SendMessage(h, EM_LINEFROMCHAR, 10, 0), 1);
  EXPECT_EQ(SendMessage(h, EM_LINELENGTH, 8, 0), 11);
  char line[32] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessage(h, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 11);
  EXPECT_EQ(std::string(line, 11), "second line");
  for (WPARAM at : {0u, 3u, 9u, 22u, 25u}) {
    LRESULT pos = SendMessage(h, EM_POSFROMCHAR, at, 0);
    LRESULT hit = SendMessage(h, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(pos) + 1, HIWORD(pos) + 2));
    EXPECT_EQ(LOWORD(hit), at);
  }
  RECT r{5, 5, 60, 40};
  SendMessage(h, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
  RECT back{};
  SendMessage(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_TRUE(EqualRect(&r, &back));
  EXPECT_GT(SendMessage(h, EM_GETLINECOUNT, 0, 0), 4);  // the narrow rectangle wraps "second line"
}

TEST_F(EditControlTest, MouseSelectsAndTheCaretFollows) {
  HWND h = edit(0, "drag across words");
  LRESULT from = SendMessage(h, EM_POSFROMCHAR, 5, 0);
  LRESULT to = SendMessage(h, EM_POSFROMCHAR, 11, 0);
  POINT a{LOWORD(from) + 1, HIWORD(from) + 3}, b{LOWORD(to) + 1, HIWORD(to) + 3};
  ClientToScreen(h, &a);
  ClientToScreen(h, &b);
  Headless::drag(a, b);
  pump();
  EXPECT_EQ(selection(h), std::make_pair(DWORD{5}, DWORD{11}));
  POINT caret{};
  EXPECT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, LOWORD(to));
}

}  // namespace
