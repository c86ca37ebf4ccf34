// Typed text beyond ASCII: input-method compositions, their default handling as WM_IME_CHAR and
// WM_CHAR bytes, and the controls that put the bytes back together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

const char* const kSamples[] = {"\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"};  // é, 日本, 😀

class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    m_top = makeTopLevel("Typing", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
    ShowWindow(m_top, SW_SHOW);
    pump();
    Headless::takeBeeps();
  }
  void TearDown() override {
    Recorder::handler() = nullptr;
    DestroyWindow(m_top);
  }

  HWND control(const char* cls, DWORD style) {
    HWND h = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 80, m_top,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(50)), nullptr, nullptr);
    SetFocus(h);
    pump();
    Recorder::log().clear();
    return h;
  }
  static std::string text(HWND h) {
    char buf[256] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  // The WM_CHAR bytes and WM_IME_CHAR values a window received.
  static std::string charsOf(HWND h) {
    std::string out;
    for (const Received& r : Recorder::log())
      if (r.hwnd == h && r.msg == WM_CHAR) out += static_cast<char>(r.wParam);
    return out;
  }
  static std::vector<WPARAM> imeCharsOf(HWND h) {
    std::vector<WPARAM> out;
    for (const Received& r : Recorder::log())
      if (r.hwnd == h && r.msg == WM_IME_CHAR) out.push_back(r.wParam);
    return out;
  }

  HWND m_top = nullptr;
};

// Whatever a control shows must be the whole characters typed, and backspace takes the last one
// whole: a lone byte left behind would show as garbage and be saved as invalid text.
TEST_F(TextInputTest, EditsAndComboBoxesTakeWholeCharactersAndEraseThemWhole) {
  struct Target {
    const char* cls;
    DWORD style;
  };
  const Target targets[] = {{"Edit", 0},
                            {"Edit", ES_MULTILINE | ES_WANTRETURN},
                            {"ComboBox", CBS_DROPDOWN},
                            {"ComboBox", CBS_SIMPLE}};
  for (const Target& t : targets) {
    for (const char* sample : kSamples) {
      SCOPED_TRACE(std::string(t.cls) + " " + std::to_string(t.style) + " " + sample);
      HWND h = control(t.cls, t.style);
      Headless::typeText(std::string("a") + sample + "b");
      pump();
      EXPECT_EQ(text(h), std::string("a") + sample + "b");
      Headless::pressKey(VK_BACK);
      Headless::pressKey(VK_BACK);
      pump();
      std::string s = sample;
      std::string withoutLast = s.size() == 6 ? s.substr(0, 3) : "";  // 日本 loses 本 only
      EXPECT_EQ(text(h), "a" + withoutLast);
      DWORD from = 0, to = 0;
      HWND edit = GetFocus();
      SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
      EXPECT_EQ(to, 1 + withoutLast.size());
      DestroyWindow(h);
    }
  }
}

// A window that leaves the input-method messages to DefWindowProc gets one WM_IME_CHAR per
// character and then one WM_CHAR per byte, in the order typed and after any keys typed before.
TEST_F(TextInputTest, DefaultHandlingDeliversImeCharsThenOneCharPerByte) {
  HWND h = makeChild(m_top, 7, {0, 0, 50, 50});
  SetFocus(h);
  pump();
  Recorder::log().clear();
  Headless::typeText("x\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80y");
  pump();
  EXPECT_EQ(charsOf(h), "x\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80y");
  EXPECT_EQ(imeCharsOf(h), (std::vector<WPARAM>{0xC3A9, 0xE697A5, 0xF09F9880}));
  EXPECT_EQ(Recorder::messages(h, {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}),
            (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION}));
  for (const Received& r : Recorder::log()) {
    if (r.msg == WM_IME_COMPOSITION) {
      EXPECT_EQ(r.lParam & GCS_RESULTSTR, GCS_RESULTSTR);
    }
  }
}

// A window that handles WM_IME_COMPOSITION itself reads each result while its message is handled,
// even when several were typed before it looked, and gets no characters unless it asks for them.
TEST_F(TextInputTest, AWindowHandlingTheCompositionReadsTheResultAndGetsNoChars) {
  HWND h = makeChild(m_top, 7, {0, 0, 50, 50});
  SetFocus(h);
  pump();
  std::vector<std::string> results;
  LONG sizeAsked = 0, partial = 0;
  std::string partialText;
  Recorder::handler() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
    if (hwnd != h || msg != WM_IME_COMPOSITION || !(lParam & GCS_RESULTSTR)) return false;
    HIMC context = ImmGetContext(hwnd);
    sizeAsked = ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
    std::string result(static_cast<size_t>(sizeAsked), '\0');
    ImmGetCompositionString(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(result.size()));
    results.push_back(result);
    char four[4];
    partial = ImmGetCompositionString(context, GCS_RESULTSTR, four, sizeof four);
    partialText.assign(four, static_cast<size_t>(std::max<LONG>(partial, 0)));
    EXPECT_TRUE(ImmReleaseContext(hwnd, context));
    return true;
  };
  Recorder::log().clear();
  for (const char* sample : kSamples) Headless::typeText(sample);
  pump();
  EXPECT_EQ(results, (std::vector<std::string>(std::begin(kSamples), std::end(kSamples))));
  EXPECT_EQ(sizeAsked, 4);
  EXPECT_EQ(partial, 4);  // the emoji fits exactly
  EXPECT_EQ(partialText, "\xF0\x9F\x98\x80");
  EXPECT_EQ(charsOf(h), "");
  EXPECT_TRUE(imeCharsOf(h).empty());

  // A buffer too small for the whole result gets the characters that fit, never part of one.
  results.clear();
  Headless::typeText("\xE6\x97\xA5\xE6\x9C\xAC");
  pump();
  EXPECT_EQ(partial, 3);
  EXPECT_EQ(partialText, "\xE6\x97\xA5");

  EXPECT_EQ(ImmGetContext(reinterpret_cast<HWND>(0x7654321)), nullptr);
  EXPECT_EQ(ImmGetCompositionString(nullptr, GCS_RESULTSTR, nullptr, 0), IMM_ERROR_GENERAL);
}

// Bytes sent one at a time as WM_CHAR, as a program or another window might: only well-formed
// characters reach the text.
TEST_F(TextInputTest, AnEditDropsBytesThatMakeNoCharacter) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"a character split over messages", "\xE2\x82\xAC", "\xE2\x82\xAC"},
      {"a lone continuation byte",
       "a\x80"
       "b",
       "ab"},
      {"a lead byte cut short by ASCII",
       "\xC3"
       "b",
       "b"},
      {"a lead byte cut short by another character", "\xE6\x97\xC3\xA9", "\xC3\xA9"},
      {"bytes that never start a character", "\xC0\xAF\xFF\xF8", ""},
      {"an overlong form", "\xE0\x80\xAF", ""},
      {"a surrogate half", "\xED\xA0\x80", ""},
      {"past the last code point", "\xF4\x90\x80\x80", ""},
      {"a lead byte cut short by backspace", "x\xE6\x97\b", ""},
  };
  for (const Case& c : cases) {
    HWND h = control("Edit", 0);
    for (char b : c.bytes) SendMessage(h, WM_CHAR, static_cast<unsigned char>(b), 1);
    EXPECT_EQ(text(h), c.expected) << c.what;
    DestroyWindow(h);
  }
  // Typed text is cleaned before it is sent: no window gets a byte of no character.
  HWND h = makeChild(m_top, 7, {0, 0, 50, 50});
  SetFocus(h);
  pump();
  Recorder::log().clear();
  Headless::typeText("a\xFF\xC3\xE6\x97\xA5\x80");
  pump();
  EXPECT_EQ(charsOf(h), "a\xE6\x97\xA5");
}

// Styles that refuse or change characters treat a character beyond ASCII as one character.
TEST_F(TextInputTest, EditStylesJudgeWholeCharacters) {
  struct Case {
    DWORD style;
    const char* typed;
    const char* expected;
    size_t beeps;
  };
  const Case cases[] = {
      {ES_NUMBER,
       "1\xE6\x97\xA5"
       "2",
       "12", 1},
      {ES_READONLY, "\xF0\x9F\x98\x80", "", 1},
      {ES_UPPERCASE, "a\xC3\xA9", "A\xC3\xA9", 0},
      {ES_LOWERCASE, "\xC3\x89Z", "\xC3\x89z", 0},
  };
  for (const Case& c : cases) {
    HWND h = control("Edit", c.style);
    Headless::typeText(c.typed);
    pump();
    EXPECT_EQ(text(h), c.expected) << c.typed;
    EXPECT_EQ(Headless::takeBeeps().size(), c.beeps) << c.typed;
    DestroyWindow(h);
  }
}

// A drop-down list chooses by the whole first character: "Ü" and "É" share their first byte.
TEST_F(TextInputTest, ADropDownListChoosesByTheWholeFirstCharacter) {
  HWND h = control("ComboBox", CBS_DROPDOWNLIST);
  for (const char* s : {"Apple", "\xC3\x89lan",
                        "\xC3\x9C"
                        "ber"})
    SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  Headless::typeText("\xC3\x9C");
  pump();
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 2);
  Headless::typeText("\xC3\x89");
  pump();
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 1);
  Headless::typeText("a");
  pump();
  EXPECT_EQ(SendMessage(h, CB_GETCURSEL, 0, 0), 0);
}

// A list box chooses by the whole first character too, in a single-selection list (its selection)
// and in an extended-selection list (its caret); an unfinished character is dropped at a control key.
TEST_F(TextInputTest, AListBoxChoosesByTheWholeFirstCharacter) {
  struct Case {
    DWORD style;
    UINT currentMessage;
  };
  for (const Case& c :
       {Case{LBS_NOTIFY, LB_GETCURSEL}, Case{LBS_NOTIFY | LBS_EXTENDEDSEL, LB_GETCARETINDEX}}) {
    HWND h = control("ListBox", c.style);
    for (const char* s : {"Apple", "\xC3\x89lan",
                          "\xC3\x9C"
                          "ber",
                          "Zebra"})
      SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    auto current = [&] { return SendMessage(h, c.currentMessage, 0, 0); };
    Headless::typeText("\xC3\x9C");
    pump();
    EXPECT_EQ(current(), 2) << c.style;
    Headless::typeText("\xC3\x89");
    pump();
    EXPECT_EQ(current(), 1) << c.style;
    // A lead byte cut short by Backspace: the byte after it starts nothing and matches nothing.
    SendMessage(h, WM_CHAR, 0xC3, 0);
    SendMessage(h, WM_CHAR, VK_BACK, 0);
    SendMessage(h, WM_CHAR, 0x9C, 0);
    EXPECT_EQ(current(), 1) << c.style;
    Headless::typeText("z");
    pump();
    EXPECT_EQ(current(), 3) << c.style;
    DestroyWindow(h);
  }
}

// Keys typed while a task on the thread has the window disabled, with nothing over it taking them
// (its progress not shown yet), are typed ahead: none reaches a window while it is disabled, and
// they come in order once a window takes input again: into the field of the window enabled again
// (the disabling took the focus from the field, the enabling gives it back), or into the field of
// a dialog that took the focus meanwhile.
TEST_F(TextInputTest, KeysTypedWhileTheWindowIsDisabledComeOnceAWindowTakesThem) {
  struct Case {
    const char* name;
    bool dialog;  // a dialog takes the focus before the window is enabled again
  };
  for (const Case c : {Case{"the window enabled again", false}, Case{"a dialog took the focus", true}}) {
    HWND field = control("EDIT", ES_AUTOHSCROLL);
    Headless::typeText("a");
    pump();
    EXPECT_EQ(text(field), "a") << c.name;
    EnableWindow(m_top, FALSE);
    Headless::typeText("bc");
    pump();
    auto keysTo = [](HWND h) {
      std::string keys;
      for (const Received& r : Recorder::log())
        if (r.hwnd == h && (r.msg == WM_SYSKEYDOWN || r.msg == WM_KEYDOWN))
          keys += static_cast<char>(r.wParam);
      return keys;
    };
    EXPECT_EQ(text(field), "a") << c.name << ": nothing while disabled";
    EXPECT_EQ(keysTo(m_top), "") << c.name << ": nothing while disabled";
    if (c.dialog) {
      HWND dialog = makeTopLevel("Question", WS_POPUP | WS_CAPTION, {150, 150, 400, 300});
      HWND dialogField = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200,
                                        24, dialog, nullptr, nullptr, nullptr);
      ShowWindow(dialog, SW_SHOW);
      SetFocus(dialogField);
      pump();
      EXPECT_EQ(text(dialogField), "bc") << c.name;
      DestroyWindow(dialog);
    }
    EnableWindow(m_top, TRUE);
    pump();
    EXPECT_EQ(keysTo(m_top), "") << c.name;
    EXPECT_EQ(text(field), c.dialog ? "a" : "abc") << c.name;
    DestroyWindow(field);
  }
}

// Keys held for a dialog that was closed before it took input again were meant for it alone: they
// reach neither the window shown after it nor the next dialog's field.
TEST_F(TextInputTest, KeysHeldForADialogThatClosedAreDropped) {
  HWND field = control("EDIT", ES_AUTOHSCROLL);
  HWND dialog = makeTopLevel("Question", WS_POPUP | WS_CAPTION, {150, 150, 400, 300});
  HWND button = CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, dialog, nullptr,
                               nullptr, nullptr);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(button);
  EnableWindow(dialog, FALSE);
  Headless::typeText("x ");
  pump();
  DestroyWindow(dialog);
  SetActiveWindow(m_top);
  SetFocus(field);
  pump();
  EXPECT_EQ(text(field), "");
  HWND next = makeTopLevel("Next", WS_POPUP | WS_CAPTION, {150, 150, 400, 300});
  HWND nextField = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24,
                                  next, nullptr, nullptr, nullptr);
  ShowWindow(next, SW_SHOW);
  SetFocus(nextField);
  pump();
  EXPECT_EQ(text(nextField), "");
  Headless::typeText("y");
  pump();
  EXPECT_EQ(text(nextField), "y") << "keys typed now still come";
  DestroyWindow(next);
  DestroyWindow(field);
}

}  // namespace
