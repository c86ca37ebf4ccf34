/*
 * Tests BSTR allocation and lengths, conversions between UTF-8 and UTF-16, and the text form of
 * GUIDs.
 */
#include <gtest/gtest.h>

#include "platform/com/COM.h"

namespace {

TEST(Bstr, LengthsCountCharactersAndBytesIncludingEmbeddedZeros) {
  const OLECHAR text[] = {u'a', 0, u'b', u'c'};
  // The length counts all four characters even with a zero among them, and the byte length is
  // twice that.
  BSTR s = SysAllocStringLen(text, 4);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 4u);
  EXPECT_EQ(SysStringByteLen(s), 8u);
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(s[3], u'c');
  EXPECT_EQ(s[4], 0) << "terminated after the last character";
  // The byte length is stored in the 32-bit word just before the text.
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(s)[-1], 8u) << "byte length in front of the text";

  // SysAllocString stops at the first zero.
  BSTR t = SysAllocString(text);
  EXPECT_EQ(SysStringLen(t), 1u);
  SysFreeString(t);
  SysFreeString(s);
}

TEST(Bstr, OddByteLengthsAndNullStrings) {
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  // Three bytes hold one whole UTF-16 unit, so the character length rounds down to 1.
  EXPECT_EQ(SysStringLen(odd), 1u);
  EXPECT_EQ(reinterpret_cast<const char*>(odd)[3], 0);
  SysFreeString(odd);

  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);

  // A null source still allocates the given length.
  BSTR blank = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(SysStringLen(blank), 3u);
  EXPECT_EQ(blank[0], 0);
  SysFreeString(blank);
}

TEST(Bstr, ReAllocReplacesTheString) {
  BSTR s = SysAllocString(u"first");
  ASSERT_TRUE(SysReAllocString(&s, u"second one"));
  EXPECT_EQ(skarn::com::BstrView(s), u"second one");
  // The Len form copies only 2 of the 3 characters.
  ASSERT_TRUE(SysReAllocStringLen(&s, u"xyz", 2));
  EXPECT_EQ(skarn::com::BstrView(s), u"xy");
  SysFreeString(s);
}

TEST(Bstr, Utf8ConversionsKeepEveryCharacter) {
  std::string text = "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x98\x80";  // Köln € 😀
  BSTR b = skarn::com::AllocBstr(std::string_view(text));
  // The first seven characters take one UTF-16 unit each and the last takes two, giving 9.
  EXPECT_EQ(SysStringLen(b), 9u) << "the emoji is a surrogate pair";
  EXPECT_EQ(skarn::com::BstrToUtf8(b), text);
  SysFreeString(b);
  // An invalid byte becomes U+FFFD and decoding resumes after it.
  EXPECT_EQ(skarn::com::Utf8ToUtf16("a\xFF"
                                    "b"),
            u"a\uFFFDb");
  EXPECT_EQ(skarn::com::Utf8ToUtf16("\xE2\x82"), u"\uFFFD") << "a truncated sequence";
  // A lone high surrogate is written as the UTF-8 encoding of U+FFFD.
  EXPECT_EQ(skarn::com::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Guid, TextFormsRoundTrip) {
  constexpr GUID g = skarn::com::MakeGuid("3193996C-1AC8-11D4-80CC-00C04FA03755");
  static_assert(g.Data1 == 0x3193996C && g.Data2 == 0x1AC8 && g.Data4[7] == 0x55);
  OLECHAR buf[39];
  // The 38 characters of braced text plus the terminator need 39 units, so a 38-unit buffer
  // returns 0.
  ASSERT_EQ(StringFromGUID2(g, buf, 39), 39);
  EXPECT_EQ(std::u16string(buf), u"{3193996C-1AC8-11D4-80CC-00C04FA03755}");
  EXPECT_EQ(StringFromGUID2(g, buf, 38), 0);

  GUID back{};
  EXPECT_EQ(IIDFromString(buf, &back), S_OK);
  EXPECT_EQ(back, g);
  // Refused in turn: one hex digit short, missing braces, and a non-hex digit.
  EXPECT_EQ(IIDFromString(u"{3193996C-1AC8-11D4-80CC-00C04FA0375}", &back), E_INVALIDARG);
  EXPECT_EQ(IIDFromString(u"3193996C-1AC8-11D4-80CC-00C04FA03755", &back), E_INVALIDARG);
  EXPECT_EQ(IIDFromString(u"{3193996C-1AC8-11D4-80CC-00C04FA0375G}", &back), E_INVALIDARG);

  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(g, &text), S_OK);
  EXPECT_EQ(std::u16string(text), u"{3193996C-1AC8-11D4-80CC-00C04FA03755}");
  CoTaskMemFree(text);
}

}  // namespace
