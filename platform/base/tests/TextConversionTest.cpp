/*
 * Checks text conversion against fixed cases. It covers UTF-8 to UTF-16 and back, in both strict
 * and replacing forms, and the Windows MultiByteToWideChar and WideCharToMultiByte calls with
 * their return counts and last-error codes. It also covers named and code-page character sets,
 * including the byte offset reported for a failure, and the Windows helpers MulDiv, wsprintfA and
 * _ismbcprint. The tests share no state except the thread's last error, which some tests clear
 * first so that a stale code cannot pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Charset.h"
#include "platform/base/LastError.h"
#include "platform/base/Unicode.h"
#include "platform/base/WinText.h"

TEST(Unicode, ConvertsBetweenUtf8AndUtf16) {
  const std::string text = "Grüße 日本 \xF0\x9F\x98\x80";
  const std::u16string wide = u"Grüße 日本 \U0001F600";
  EXPECT_EQ(skarn::utf8ToUtf16(text), wide);
  EXPECT_EQ(skarn::utf16ToUtf8(wide), text);

  // Invalid input: overlong form, lone continuation byte, surrogate, cut-off sequence.
  for (const char* bad : {"\xC0\xAF", "a\x80", "\xED\xA0\x80", "\xE6\x97"}) {
    std::u16string out;
    EXPECT_FALSE(skarn::utf8ToUtf16Strict(bad, out)) << bad;
    // The lenient converter does not fail on the same input; it puts U+FFFD where the bad bytes
    // were, so the result must contain one.
    EXPECT_NE(skarn::utf8ToUtf16(bad).find(u'\uFFFD'), std::u16string::npos);
  }
  std::string narrow;
  EXPECT_FALSE(skarn::utf16ToUtf8Strict(std::u16string(1, u'\xD800'), narrow));
}

TEST(Unicode, MultiByteToWideCharFollowsTheWindowsRules) {
  // CP_ACP reads the literal's UTF-8 bytes here. Five characters plus the NUL give 6, and a null
  // buffer with size 0 asks only for that count.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Grüße", -1, nullptr, 0), 6);  // with the NUL
  WCHAR buf[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "Grüße", -1, buf, 8), 6);
  EXPECT_EQ(std::u16string(buf), u"Grüße");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 2, buf, 8), 2);  // a count converts no NUL
  SetLastError(0);
  // Six units are needed but only three fit, so the call returns 0 and sets
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "Grüße", -1, buf, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", -1, buf, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // Without MB_ERR_INVALID_CHARS the bad byte becomes U+FFFD instead of failing: 'a', U+FFFD and
  // the NUL make 3.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", -1, buf, 8), 3);
  EXPECT_EQ(buf[1], u'\xFFFD');
  // Other code pages go through iconv: "平成" in Shift-JIS.
  EXPECT_EQ(MultiByteToWideChar(932, 0, "\x95\xBD\x90\xAC", 4, buf, 8), 2);
  EXPECT_EQ(std::u16string(buf, 2), u"平成");
  // A source length of zero is refused as an invalid parameter rather than giving an empty result.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", 0, buf, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Unicode, WideCharToMultiByteFollowsTheWindowsRules) {
  char buf[16] = {};
  // "Grüße" is 7 UTF-8 bytes, so the count with the NUL is 8.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Grüße", -1, nullptr, 0, nullptr, nullptr), 8);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Grüße", -1, buf, 16, nullptr, nullptr), 8);
  EXPECT_STREQ(buf, "Grüße");
  BOOL used = TRUE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"ok", -1, buf, 16, nullptr, &used), 3);
  EXPECT_FALSE(used);
  SetLastError(0);
  // For CP_UTF8 a non-null used-default pointer is an invalid parameter, so the call fails even on
  // plain ASCII.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ok", -1, buf, 16, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A character the code page lacks becomes the default character.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"é日", 2, buf, 16, "#", &used), 2);
  EXPECT_EQ(std::string(buf, 2), "\xE9#");
  EXPECT_TRUE(used);
  // A lone surrogate has no translation. With WC_ERR_INVALID_CHARS the call fails instead of
  // replacing it.
  EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"\xD800", 1, buf, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(Charset, ConvertsNamedAndCodePageCharacterSets) {
  EXPECT_EQ(skarn::Charset::nameOfCodePage(1252), "CP1252");
  EXPECT_EQ(skarn::Charset::nameOfCodePage(CP_OEMCP), "CP437");
  EXPECT_EQ(skarn::Charset::nameOfCodePage(28591), "ISO-8859-1");
  EXPECT_EQ(skarn::Charset::toUtf8("caf\xE9 \x80", "CP1252"), "café €");
  EXPECT_EQ(skarn::Charset::toUtf8("\x82\xC3", "CP437"), "é├");  // DOS text
  EXPECT_EQ(skarn::Charset::toUtf8("\x8E", "MACINTOSH"), "é");
  EXPECT_EQ(skarn::Charset::fromUtf8("café", "ISO-8859-1"), "caf\xE9");
  // A long input is converted whole: each 'a' stays one byte, so 100000 bytes in give 100000 bytes
  // out.
  EXPECT_EQ(skarn::Charset::toUtf8(std::string(100000, 'a'), "CP1252").size(), 100000u);
}

TEST(Charset, InvalidInputGivesAClearError) {
  try {
    skarn::Charset::toUtf8("ab\x82", "SHIFT_JIS");  // cut off in a two-byte character
    FAIL() << "no error";
  } catch (const skarn::CharsetError& e) {
    // Offsets count input bytes. The error is at index 2, where a two-byte character starts and
    // has no second byte.
    EXPECT_EQ(e.offset(), 2u);
    EXPECT_NE(std::string(e.what()).find("SHIFT_JIS"), std::string::npos);
  }
  try {
    skarn::Charset::fromUtf8("naïve 日本", "CP1252");
    FAIL() << "no error";
  } catch (const skarn::CharsetError& e) {
    // ï exists in CP1252 but 日 does not. In UTF-8, "naïve " is 1+1+2+1+1+1 = 7 bytes, so the
    // failure is at offset 7.
    EXPECT_EQ(e.offset(), 7u);
  }
  EXPECT_THROW(skarn::Charset::toUtf8("x", "NO-SUCH-SET"), skarn::CharsetError);
  EXPECT_FALSE(skarn::Charset::isKnown("NO-SUCH-SET"));
  bool replaced = false;
  // The lenient forms replace instead of throwing and report the replacement through the flag.
  EXPECT_EQ(skarn::Charset::fromUtf8Lenient("a日b", "CP1252", "?", &replaced), "a?b");
  EXPECT_TRUE(replaced);
  EXPECT_EQ(skarn::Charset::toUtf8Lenient("a\x81", "SHIFT_JIS", &replaced), "a\xEF\xBF\xBD");
  EXPECT_TRUE(replaced);
}

TEST(WinText, MulDivRoundsAsWindowsDoes) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {
      {10, 96, 72, 13},
      {9, 96, 72, 12},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {3, 1, 2, 2},
      {-3, 1, 2, -2},
      {5, 1, -2, -3},
      {7, 0, 3, 0},
      {100, 200, 0, -1},
      {0x7FFFFFFF, 2, 1, -1},
      {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  // Worked example: 10*96/72 = 960/72 = 13.33, which rounds to 13. Halves round away from zero:
  // 1/2 gives 1, -3/2 gives -2 and 5/-2 gives -3. A zero divisor and a quotient beyond int both
  // give -1, while the wide product keeps 0x7FFFFFFF*0x7FFFFFFF/0x7FFFFFFF exact.
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(WinText, WsprintfFormatsWithinTheWindowsLimit) {
  char buf[1100];
  // "0x80006001" is 10 characters, " - " is 3 and "Unknown Error." is 14, giving 27, the count
  // without the NUL.
  EXPECT_EQ(wsprintfA(buf, "0x%x - %s", 0x80006001u, "Unknown Error."), 27);
  EXPECT_STREQ(buf, "0x80006001 - Unknown Error.");
  std::string longText(2000, 'x');
  // wsprintfA writes at most 1024 bytes including the NUL, so 2000 characters are cut to 1023.
  EXPECT_EQ(wsprintfA(buf, "%s", longText.c_str()), 1023);
  EXPECT_EQ(std::string(buf).size(), 1023u);
  std::string accents(600, 'a');
  for (int i = 0; i < 300; ++i) accents += "é";  // a two-byte character would straddle the limit
  // After the 600 'a', 423 bytes are left. 211 two-byte é fill 422 of them, and the 212th would
  // need bytes 1023 and 1024, so it is dropped whole and 1022 bytes are written.
  EXPECT_EQ(wsprintfA(buf, "%s", accents.c_str()), 1022);
  // %S takes a UTF-16 string and writes it as UTF-8: "42 " is 3 bytes and "Grüße" is 7, giving 10.
  EXPECT_EQ(wsprintfA(buf, "%ld %S", 42L, u"Grüße"), 10);
  EXPECT_STREQ(buf, "42 Grüße");
}

TEST(WinText, PrintableCharacters) {
  for (unsigned c : {0x20u, 0x41u, 0xE9u, 0x65E5u}) EXPECT_TRUE(_ismbcprint(c)) << c;
  // Values are taken as code points. Control characters, DEL, the C1 control 0x85 and 0x110000,
  // which is past the last Unicode code point, are not printable.
  for (unsigned c : {0x00u, 0x08u, 0x1Fu, 0x7Fu, 0x85u, 0x110000u}) EXPECT_FALSE(_ismbcprint(c)) << c;
}
