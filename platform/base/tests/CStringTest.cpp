/*
 * Tests CString, a byte string that holds UTF-8 text. Positions and lengths are byte offsets,
 * while search, trim, reverse and removal treat a multi-byte character as one unit. Format follows
 * the Windows printf rules, including %I64d, %S and %h, and never writes through %n. Text built
 * from UTF-16 becomes UTF-8. Out-of-range extraction is clamped, and GetAt outside the string
 * throws.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

#include "platform/base/CException.h"
#include "platform/base/CString.h"

namespace {

// Builds a real va_list, so FormatV is tested on the same variadic arguments that Format takes;
// va_end comes only after FormatV has returned.
CString formatV(const char* format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  return s;
}

// Forwards any argument list to Format, so the cases below can be written as plain expressions.
template <class... Args>
CString fmt(const char* format, const Args&... args) {
  CString s;
  s.Format(format, args...);
  return s;
}

}  // namespace

// Out-of-range starts and counts are clamped: Mid(-2, 3) starts at 0 and gives "Hel", and negative
// counts give "".
TEST(CString, ExtractionClipsPositionsInsteadOfFailing) {
  CString s("Hello");
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {s.Mid(1, 3), "ell"}, {s.Mid(-2, 3), "Hel"}, {s.Mid(3), "lo"},       {s.Mid(5), ""},
      {s.Mid(9), ""},       {s.Mid(2, -1), ""},    {s.Mid(2, 100), "llo"}, {s.Left(2), "He"},
      {s.Left(-1), ""},     {s.Left(99), "Hello"}, {s.Right(2), "lo"},     {s.Right(99), "Hello"},
      {s.Right(-3), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, FindReportsBytePositionsAndRespectsTheStart) {
  CString s("a,b,,c");
  EXPECT_EQ(s.Find(','), 1);
  EXPECT_EQ(s.Find(',', 2), 3);
  // A start at the length, or beyond it, finds nothing; a negative start counts as 0.
  EXPECT_EQ(s.Find(',', 6), -1);
  EXPECT_EQ(s.Find(',', 60), -1);
  EXPECT_EQ(s.Find(",,"), 3);
  EXPECT_EQ(s.Find(",", -5), 1);
  EXPECT_EQ(s.Find("c", 5), 5);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.ReverseFind(','), 4);
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
  EXPECT_EQ(CString().Find('a'), -1);
}

TEST(CString, MultiByteCharactersStayWhole) {
  // "é" is C3 A9, "€" is E2 82 AC.
  CString s("aé€b");
  // The length counts bytes: 1 + 2 + 3 + 1 gives 7.
  EXPECT_EQ(s.GetLength(), 7);
  CString reversed(s);
  // Reverses by characters, so the multi-byte sequences keep their byte order.
  reversed.MakeReverse();
  EXPECT_EQ(reversed, "b€éa");
  CString upper(s);
  // Only ASCII letters change case; "é" stays as it is.
  upper.MakeUpper();
  EXPECT_EQ(upper, "Aé€B");
  // A byte that is part of a longer character is not a character of its own.
  EXPECT_EQ(s.Find('\xA9'), -1);
  CString removed(s);
  EXPECT_EQ(removed.Remove('\xA9'), 0);
  EXPECT_EQ(removed, s);
  // Returns the byte offset of "€", which is 3, after the 1-byte "a" and the 2-byte "é".
  EXPECT_EQ(s.FindOneOf("€"), 3);
  EXPECT_EQ(s.SpanExcluding("€"), "aé");
  CString trimmed("€€x€é€");
  // Removes whole "€" characters from both ends and keeps the ones inside.
  trimmed.Trim("€");
  EXPECT_EQ(trimmed, "x€é");
  // A set holding "é" does not trim a different character that shares its lead byte (C3 A8, "è").
  CString other("èa");
  other.TrimLeft("é");
  EXPECT_EQ(other, "èa");
}

TEST(CString, TrimRemovesWhitespaceOrTheGivenCharacters) {
  CString a(" \t x y \r\n");
  // The default set covers space, tab, CR and LF at both ends.
  a.Trim();
  EXPECT_EQ(a, "x y");
  CString b("xxhixx");
  b.TrimLeft('x');
  EXPECT_EQ(b, "hixx");
  b.TrimRight('x');
  EXPECT_EQ(b, "hi");
  CString c("-+-ab-+");
  c.Trim("+-");
  EXPECT_EQ(c, "ab");
  CString d("   ");
  // A string made only of whitespace trims to empty.
  d.Trim();
  EXPECT_TRUE(d.IsEmpty());
}

TEST(CString, ReplaceRemoveInsertDelete) {
  CString s("one, two, three");
  EXPECT_EQ(s.Replace(", ", ""), 2);
  EXPECT_EQ(s, "onetwothree");
  EXPECT_EQ(s.Replace("", "x"), 0);  // nothing to look for: nothing changes
  EXPECT_EQ(s, "onetwothree");
  // The scan goes on after the inserted text, so each "oo" is not matched again.
  EXPECT_EQ(s.Replace("o", "oo"), 2);  // replacements are not searched again
  EXPECT_EQ(s, "oonetwoothree");
  EXPECT_EQ(s.Replace('e', 'E'), 3);
  EXPECT_EQ(s, "oonEtwoothrEE");
  EXPECT_EQ(s.Remove('o'), 4);
  EXPECT_EQ(s, "nEtwthrEE");
  // An index past the end appends; Insert returns the new length.
  EXPECT_EQ(s.Insert(99, "!"), 10);
  EXPECT_EQ(s.Insert(0, '['), 11);
  EXPECT_EQ(s, "[nEtwthrEE!");
  EXPECT_EQ(s.Delete(1, 4), 7);
  EXPECT_EQ(s, "[thrEE!");
  // A count past the end is clipped to the end, and an index past the end deletes nothing; each
  // call returns the remaining length.
  EXPECT_EQ(s.Delete(5, 50), 5);
  EXPECT_EQ(s.Delete(50, 1), 5);
  EXPECT_EQ(s, "[thrE");
}

TEST(CString, FormatFollowsTheWindowsRunTimeRules) {
  CString name("Ann");
  LONG count = -42;
  ULONG big = 4000000000u;
  long long wide = 123456789012345LL;
  CString appended("x");
  appended.AppendFormat("-%d", 5);
  struct Case {
    CString got;
    const char* want;
  } cases[] = {
      {fmt("%s has %ld", name, count), "Ann has -42"},
      {fmt("%lu|%I64d|%lld", big, wide, wide), "4000000000|123456789012345|123456789012345"},
      {fmt("[%-5s][%5s][%.2s]", "ab", "ab", "abc"), "[ab   ][   ab][ab]"},
      {fmt("%05.1f|%x|%X|%o|%%|%c", 3.14159, 255, 255, 8, 'z'), "003.1|ff|FF|10|%|z"},
      {fmt("%S and %ls", u"wide", u"\u00e9"), "wide and é"},
      {fmt("%s|%S", u"w", "n"), "w|n"},  // text of the other width is converted
      {fmt("%hS|%hs|%hc", "n", "m", 'c'), "n|m|c"},
      {fmt("%p", reinterpret_cast<void*>(0xBEEF)), "000000000000BEEF"},
      {fmt("%*d|%-*d|", 4, 7, 3, 1), "   7|1  |"},
      {fmt("%.1s|", "éa"), "|"},  // never half a character
      {fmt("%hd|%hu", 70000, -1), "4464|65535"},
      {fmt("%d %s", 1), "1 (null)"},  // a missing argument reads as empty
      {fmt("100%"), "100%"},
      {appended, "x-5"},
      {formatV("%ld/%s/%I64u", static_cast<LONG>(7), "t", 1ull << 40), "7/t/1099511627776"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, FormatNeverStoresThroughPercentN) {
  int target = 12345;
  CString s;
  // %n takes its argument but stores nothing.
  s.Format("ab%nc", &target);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(target, 12345);
}

TEST(CString, ConstructionFromUtf16RepeatedCharsAndNull) {
  // A surrogate pair becomes a single 4-byte UTF-8 sequence.
  EXPECT_EQ(CString(u"A\u00e9\U0001F600"), "Aé\xF0\x9F\x98\x80");
  EXPECT_EQ(CString(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate becomes U+FFFD
  EXPECT_EQ(CString('-', 3), "---");
  EXPECT_EQ(CString('-', 0), "");
  // A null pointer builds an empty string.
  EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(CString("abcdef", 3), "abc");
}

TEST(CString, ComparisonsAndConcatenation) {
  CString a("apple"), b("Banana");
  EXPECT_LT(b.Compare("apple"), 0);  // byte order: upper case first
  // CompareNoCase compares "banana" with "apple", so b comes after a.
  EXPECT_GT(b.CompareNoCase("apple"), 0);
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  EXPECT_TRUE(a == "apple");
  EXPECT_TRUE("apple" == a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(b < a);
  EXPECT_EQ(a + "-" + b + '!', "apple-Banana!");
  CString c = 'x' + a;
  c += u"\u00e9";
  EXPECT_EQ(c, "xappleé");
  // The LPCTSTR conversion exposes the NUL-terminated bytes.
  EXPECT_STREQ(static_cast<LPCTSTR>(a), "apple");
}

TEST(CString, AccessOutsideTheStringThrowsInvalidArgument) {
  CString s("ab");
  EXPECT_EQ(s[1], 'b');
  EXPECT_EQ(s[size_t{0}], 'a');
  bool thrown = false;
  try {
    // GetAt checks the index and throws a CInvalidArgException pointer, which is caught as its
    // CException base and released with Delete.
    s.GetAt(2);
  } catch (CException* e) {
    thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(CString, TokenizeSkipsRunsOfDelimiters) {
  CString s(";;a;bb;;c;");
  int pos = 0;
  std::vector<CString> tokens;
  // Each call returns the next token and moves pos past it. The call that finds none sets pos to
  // -1 and returns "", and the loop condition keeps that "" out of the list.
  for (CString t = s.Tokenize(";", pos); pos != -1; t = s.Tokenize(";", pos)) tokens.push_back(t);
  EXPECT_EQ(tokens, (std::vector<CString>{"a", "bb", "c"}));
  int past = 99;
  // A start past the end also gives "" and -1.
  EXPECT_EQ(s.Tokenize(";", past), "");
  EXPECT_EQ(past, -1);
}

TEST(CString, BufferAccessTakesTheLengthOnRelease) {
  CString s("old text");
  // GetBuffer gives writable room for at least 20 characters.
  char* p = s.GetBuffer(20);
  std::strcpy(p, "new");
  // With no length, ReleaseBuffer takes the length up to the first NUL, which is 3.
  s.ReleaseBuffer();
  EXPECT_EQ(s, "new");
  EXPECT_EQ(s.GetLength(), 3);
  p = s.GetBufferSetLength(5);
  std::memcpy(p, "12345", 5);
  // An explicit length of 4 keeps only "1234" of the 5 bytes written.
  s.ReleaseBuffer(4);
  EXPECT_EQ(s, "1234");
  // GetBuffer(0) still exposes the current content.
  p = s.GetBuffer(0);
  EXPECT_STREQ(p, "1234");
  s.ReleaseBufferSetLength(2);
  EXPECT_EQ(s, "12");
}
