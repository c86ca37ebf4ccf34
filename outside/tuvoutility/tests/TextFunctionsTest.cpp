/*
 * Exercises the text functions, the TextMeasure hook they measure through, and CResourceSwitch.
 * Most calls pass a null DC, so widths are 8 pixels per character. The measurer is process-wide,
 * so a test that installs one must clear it again, or every later width would change.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "outside/tuvoutility/TextMeasure.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Resources.h"
#include "platform/ui/WinGdi.h"

namespace {

TEST(TextFunctions, CutsNeverSplitACharacter) {
  struct Case {
    const char* text;
    int n;
    const char* dec;
    const char* inc;
  } cases[] = {
      {"abcdef", 3, "abc", "abc"}, {"abc", 10, "abc", "abc"}, {"abc", 0, "", ""},
      {"aé", 1, "a", "a"},         {"aé", 2, "a", "aé"},      {"山田", 4, "山", "山田"},
      {"山田", 3, "山", "山"},     {"😀!", 2, "", "😀"},        {"x😀", 5, "x😀", "x😀"},
  };
  // Lengths are bytes: each CJK character here takes 3, so n=4 on "山田" ends one byte into 田, and
  // Dec keeps "山" while Inc keeps "山田". With n=3 the cut falls on the boundary, and both keep "山".
  for (const auto& c : cases) {
    CString dec(c.text);
    CString inc(c.text);
    EXPECT_STREQ(LeftAndValidateDec(dec, c.n), c.dec) << c.text << " " << c.n;
    EXPECT_STREQ(LeftAndValidateInc(inc, c.n), c.inc) << c.text << " " << c.n;
  }
}

TEST(TextFunctions, TruncateTextFitsTheWidth) {
  // The default measure: 8 pixels per character.
  struct Case {
    const char* text;
    int width;
    BOOL ellipsis;
    const char* expected;
    BOOL cut;
  } cases[] = {
      {"Meeting", 56, TRUE, "Meeting", FALSE},
      {"Meetings", 56, TRUE, "Meet...", TRUE},
      {"Meeting", 40, FALSE, "Meeti", TRUE},
      {"Zoë Müller", 48, TRUE, "Zoë...", TRUE},
      {"山田太郎様", 32, TRUE, "山...", TRUE},
      {"Meeting", 16, TRUE, "..", TRUE},
      {"", 0, TRUE, "", FALSE},
  };
  // At 8 pixels a character, width 56 holds 7: "Meetings" (8) becomes four letters plus "...",
  // while width 16 leaves room for only two dots. Characters are counted, not bytes, so "Zoë..."
  // fits 48.
  for (const auto& c : cases) {
    CString text(c.text);
    EXPECT_EQ(TruncateText(text, nullptr, c.width, c.ellipsis), c.cut) << c.text << " " << c.width;
    EXPECT_STREQ(text, c.expected) << c.text << " " << c.width;
  }
}

TEST(TextFunctions, TheDrawingLayersMeasurerIsUsed) {
  skarn::TextMeasure::setMeasurer(
      [](HDC, std::string_view text) { return static_cast<int>(text.size()) * 2; });
  // The lambda gives 2 per byte, so "abc" is 6 and width 10 holds "ab..." (5 bytes); nullptr
  // brings back 8 per character.
  EXPECT_EQ(GetTextWidth("abc", nullptr), 6);
  CString text("abcdef");
  EXPECT_TRUE(TruncateText(text, nullptr, 10, TRUE));
  EXPECT_STREQ(text, "ab...");
  skarn::TextMeasure::setMeasurer(nullptr);
  EXPECT_EQ(GetTextWidth("abc", nullptr), 24);
}

TEST(TextFunctions, ARealDeviceContextMeasuresItsFont) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, 0, 0,
                          FF_SWISS, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  int narrow = GetTextWidth("iii", dc), wide = GetTextWidth("WWW", dc);
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 2 * narrow);  // proportional glyphs, not a fixed width per character
  SIZE size{};
  GetTextExtentPoint32(dc, "Ann Example", 11, &size);
  EXPECT_EQ(GetTextWidth("Ann Example", dc), size.cx);

  // Cut to fit a real width: the rest fits, one character more would not.
  CString text("Wilhelmina Wolkenstein-Walderdorff");
  const int limit = 100;
  EXPECT_TRUE(TruncateText(text, dc, limit, TRUE));
  EXPECT_LE(GetTextWidth(text, dc), limit);
  EXPECT_EQ(text.Right(3), CString("..."));
  CString longer = text.Left(text.GetLength() - 3) + CString("l...");
  EXPECT_GT(GetTextWidth(longer, dc), limit);

  // A handle the window layer does not know falls back to 8 pixels a character.
  EXPECT_EQ(GetTextWidth("abc", reinterpret_cast<HDC>(0x7F00DEAD)), 24);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

TEST(TextFunctions, LinesWordsAndNames) {
  // CR LF is removed as one break; after the third call the text is empty, because the last line
  // has no break.
  CString text("first\r\nsecond\nthird");
  CString line;
  GetFirstLine(text, line);
  EXPECT_STREQ(line, "first");
  EXPECT_STREQ(text, "second\nthird");
  GetFirstLine(text, line);
  GetFirstLine(text, line);
  EXPECT_STREQ(line, "third");
  EXPECT_TRUE(text.IsEmpty());

  CString words("Staff meeting  today ");
  CString word;
  // Trailing blanks are skipped, and both blanks before "today" are removed, leaving "Staff
  // meeting".
  GetLastWord(words, word);
  EXPECT_STREQ(word, "today");
  EXPECT_STREQ(words, "Staff meeting");

  EXPECT_TRUE(IsMultiline("a\rb"));
  EXPECT_FALSE(IsMultiline("ab"));
  EXPECT_STREQ(FullName("Ann", "B.", "Smith", TRUE), "Ann B. Smith");
  EXPECT_STREQ(FullName("", "Smith", TRUE), "Smith");
  EXPECT_STREQ(FullName("小明", "", "王", FALSE), "王小明");
  EXPECT_TRUE(IsStringAllRomanOrDigit("12 Main St., Apt 4"));
  EXPECT_FALSE(IsStringAllRomanOrDigit("Zoë"));

  // The blank and the ASCII letter become full-width; a half-width katakana followed by a sound
  // mark becomes one hiragana (ﾍﾞ to べ, ﾊﾟ to ぱ, ｳﾞ to ゔ).
  CString kana("ヤマダ a");
  EXPECT_STREQ(ToFullwidthAndHira(kana), "やまだ　ａ");
  CString halfwidth("ﾜﾀﾅﾍﾞ ﾊﾟﾝ ｳﾞｧ ｰﾞ");  // a sound mark that takes no letter stays a mark
  EXPECT_STREQ(ToFullwidthAndHira(halfwidth), "わたなべ　ぱん　ゔぁ　ー゛");
  CString folder("C:\\Data");
  EXPECT_STREQ(AppendBackslash(folder), "C:\\Data\\");
  EXPECT_STREQ(AppendBackslash(folder), "C:\\Data\\");

  CString name("Yamada\x01やまだ");
  CString reading(name);
  EXPECT_STREQ(DeleteYomi(name), "Yamada");
  EXPECT_STREQ(DeleteField(reading), "やまだ");
}

TEST(TextFunctions, CompareStringsFindsMatches) {
  struct Case {
    const char* pattern;
    const char* text;
    BOOL matchCase, wholeWord;
    int expected;
  } cases[] = {
      {"lunch", "Team Lunch", FALSE, FALSE, 5},
      {"lunch", "Team Lunch", TRUE, FALSE, -1},
      {"ÉTÉ", "un été", FALSE, FALSE, 3},
      {"cat", "concatenate cat", FALSE, TRUE, 12},
      {"cat", "concatenate", FALSE, TRUE, -1},
      {"田", "山田さん", FALSE, FALSE, 3},
      {"", "abc", FALSE, FALSE, -1},
      {"abc", "ab", FALSE, FALSE, -1},
  };
  // Offsets are in bytes: 田 is found at 3, after the 3-byte 山. With wholeWord the "cat" inside
  // "concatenate" is skipped and the one at 12 is found. An empty pattern matches nothing.
  for (const auto& c : cases)
    EXPECT_EQ(CompareStrings(c.pattern, c.text, c.matchCase, c.wholeWord, 0), c.expected) << c.pattern;
  EXPECT_EQ(DaysInMonth(2, 2024), 29);
  // 2100 is divisible by 100 but not by 400, so its February has 28 days.
  EXPECT_EQ(DaysInMonth(2, 2100), 28);
  EXPECT_EQ(DaysInMonth(13, 2024), 0);
}

TEST(ResourceSwitch, TheModuleIsCurrentWhileTheSwitchLives) {
  // The library's module is found from the address of one of its functions and must differ from
  // the program's; each switch restores the previous module when it goes out of scope, innermost
  // first.
  HINSTANCE program = skarn::Resources::current();
  HINSTANCE library = skarn::ModuleTable::fromAddress(reinterpret_cast<const void*>(&GetTextWidth));
  ASSERT_NE(library, nullptr);
  ASSERT_NE(library, program);
  {
    CResourceSwitch outer(library);
    EXPECT_EQ(skarn::Resources::current(), library);
    {
      CResourceSwitch inner(program);
      EXPECT_EQ(skarn::Resources::current(), program);
    }
    EXPECT_EQ(skarn::Resources::current(), library);
  }
  EXPECT_EQ(skarn::Resources::current(), program);
}

}  // namespace
