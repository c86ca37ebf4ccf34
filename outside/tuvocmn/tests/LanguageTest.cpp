/*
 * Tests the language-library loader and the locale-based language queries, then both text checks,
 * with cases at the edges of UTF-8 sequences.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/tuvocmn/TuvoCmn.h"
#include "platform/base/Locale.h"
#include "platform/base/ModuleTable.h"

namespace {

HINSTANCE ownModule() {
  return GetModuleHandle(nullptr);
}

TEST(LanguageLibrary, AMissingLibraryLeavesTheCallersOwnResources) {
  int language = 0;
  // A path that does not exist makes the loader return the caller's module unchanged and report
  // English.
  EXPECT_EQ(LoadLanguageLibrary("C:\\Nowhere\\AGENDOLANG.DLL", ownModule(), &language), ownModule());
  EXPECT_EQ(language, kLanguageEnglish);
  EXPECT_TRUE(FreeLanguageLibrary(ownModule(), ownModule()));
}

TEST(LanguageLibrary, ALoadedLibraryIsFreedWhicheverOrderTheHandlesCome) {
  const std::string path = std::string(SKARN_TEST_BIN_DIR) + "/TuvoCmn.dll";
  // TuvoCmn.dll itself is loaded as the language library, and the free call receives its handle
  // once as the second argument and once as the first.
  HINSTANCE first = LoadLanguageLibrary(path.c_str(), ownModule(), nullptr);
  ASSERT_NE(first, ownModule());
  EXPECT_TRUE(FreeLanguageLibrary(ownModule(), first));
  HINSTANCE second = LoadLanguageLibrary(path.c_str(), ownModule(), nullptr);
  ASSERT_NE(second, ownModule());
  EXPECT_TRUE(FreeLanguageLibrary(second, ownModule()));
}

TEST(LanguageLibrary, TheLanguageFollowsTheUsersLocale) {
  // Each setUserLcid changes the locale the queries read; reset restores the default for later
  // tests.
  skarn::Locale::setUserLcid(0x0411);
  EXPECT_TRUE(IsLanguageJapanese());
  EXPECT_FALSE(IsLanguageChinese());
  EXPECT_EQ(GetInterfaceLanguage(), kLanguageJapanese);
  skarn::Locale::setUserLcid(0x0804);
  EXPECT_TRUE(IsLanguageChinese());
  skarn::Locale::setUserLcid(0x0407);
  EXPECT_EQ(GetInterfaceLanguage(), kLanguageGerman);
  skarn::Locale::reset();
  EXPECT_FALSE(IsLanguageJapanese());
}

// Hangul and Latin with a diacritic are multi-byte but are neither kanji nor kana, half-width
// katakana counts, and a truncated three-byte sequence is expected to give FALSE.
TEST(TextChecks, KanjiOrKana) {
  struct Case {
    const char* text;
    BOOL expected;
  } cases[] = {
      {"", FALSE},           {"Smith", FALSE}, {"Zoë", FALSE},  {"山田", TRUE},      {"やまだ", TRUE},
      {"ヤマダ Taro", TRUE}, {"ﾔﾏﾀﾞ", TRUE},   {"한국", FALSE}, {"\xE5\xB1", FALSE},  // a cut character
  };
  for (const auto& c : cases) EXPECT_EQ(is_kanji_or_kana_string(c.text), c.expected) << c.text;
  EXPECT_FALSE(is_kanji_or_kana_string(nullptr));
}

// In "aé" the é fills bytes 2 and 3, so a limit of 2 keeps 1 byte. "山田" is 3+3 bytes, so limits of
// 4 and 5 keep 3. The emoji is 4 bytes, so a limit of 3 keeps 0.
TEST(TextChecks, ValidateNumberDecNeverSplitsACharacter) {
  struct Case {
    const char* text;
    int limit;
    int expected;
  } cases[] = {
      {"abcdef", 4, 4}, {"abc", 70, 3}, {"abc", 0, 0},  {"abc", -1, 0}, {"aé", 2, 1}, {"aé", 3, 3},
      {"山田", 4, 3},   {"山田", 5, 3}, {"山田", 6, 6}, {"😀x", 3, 0},   {"😀x", 4, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(validate_number_dec(c.text, c.limit), c.expected) << c.text << c.limit;
  EXPECT_EQ(validate_number_dec(nullptr, 5), 0);
}

}  // namespace
