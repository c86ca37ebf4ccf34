/*
 * Tests the text helpers: TextReader's detection of byte-order marks, SVGetField's splitting of
 * separated values, CSVSetField and TSVSetField quoting, and ConvertToANSI and IsValidUtf8. Most
 * tests are tables of cases run in a loop, with each failure tagged by the case name. readAll
 * calls the field reader repeatedly until end of file and records every result code with its
 * field.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/base/Unicode.h"
#include "xferkit/TextCodecs.h"

namespace {

// Every call of the field reader over a text, as (result, field) pairs, up to the end of file.
std::vector<std::pair<int, std::string>> readAll(const std::string& bytes, char separator) {
  skarn::TextReader in(bytes);
  std::vector<std::pair<int, std::string>> calls;
  // The guard stops after 100 calls, so a reader that never returns -1 fails the test instead of
  // hanging it.
  for (int guard = 0; guard < 100; ++guard) {
    CString field;
    const int got = SVGetField(in, field, separator);
    calls.emplace_back(got, field.str());
    // The tables below read the results as 1 for a field, 0 for a line end and -1 for end of file;
    // only -1 ends the loop.
    if (got == -1) break;
  }
  return calls;
}

using Calls = std::vector<std::pair<int, std::string>>;

// A text's encoding at its start: a byte-order mark, or UTF-16 without one told by its zero bytes;
// a stray zero byte in a text of one byte a character leaves it as it is.
TEST(TextReaderStart, UnicodeIsToldByItsMarkOrByItsZeroBytes) {
  using Mark = skarn::ByteOrderMark;
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string bytes;
    Mark mark;
    std::string text;  // what is read after the start
  };
  // Without a mark, the reader detects UTF-16 from zero bytes: little-endian has zeros after each
  // character, big-endian before. The text is then decoded to UTF-8, so 0xFC becomes C3 BC. A
  // single zero in long text, or zeros on both sides, gives Mark::None and leaves the bytes as
  // they were.
  const Case cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" "a,b\r\n", Mark::Utf8, "a,b\r\n"},
      {"UTF-16 little-endian mark",
       "\xFF\xFE"
       "a\0,\0b\0"s,
       Mark::Utf16, "a,b"},
      {"UTF-16 little-endian, no mark", "a\0,\0\xFC\0\r\0\n\0"s, Mark::Utf16Unmarked, "a,\xC3\xBC\r\n"},
      {"UTF-16 big-endian, no mark", "\0a\0;\0\xE9\0\n"s, Mark::Utf16Unmarked, "a;\xC3\xA9\n"},
      {"one zero byte in long text", "Smith,John,555 0101\0\r\nDoe,Jane,555 0102\r\n"s, Mark::None,
       "Smith,John,555 0101\0\r\nDoe,Jane,555 0102\r\n"s},
      {"zero bytes on both sides", "\0\0a\0\0b"s, Mark::None, "\0\0a\0\0b"s},
      {"plain text", "a,b\r\n", Mark::None, "a,b\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skarn::TextReader in(c.bytes);
    EXPECT_EQ(in.decodeByteOrderMark(), c.mark);
    EXPECT_EQ(std::string(in.rest()), c.text);
  }
}

TEST(FieldReader, ReadsFieldsAndLineEndsAsTheTableSays) {
  struct Case {
    const char* name;
    std::string bytes;
    char separator;
    Calls expected;
  };
  // Trace of "a,\r\nb": it gives a, then 0, then b, so a trailing separator adds no empty field.
  // "a,,b" does give one. A blank or space-only line adds no extra 0.
  const Case cases[] = {
      {"two fields", "a,b\r\n", ',', {{1, "a"}, {1, "b"}, {-1, ""}}},
      {"two lines", "a,b\r\nc\r\n", ',', {{1, "a"}, {1, "b"}, {0, ""}, {1, "c"}, {-1, ""}}},
      {"junk after a closing quote is lost",
       "  \"say \"\"hi\"\"\" junk,next",
       ',',
       {{1, "say \"hi\""}, {1, "next"}, {-1, ""}}},
      {"trailing separator gives no empty field", "a,\r\nb", ',', {{1, "a"}, {0, ""}, {1, "b"}, {-1, ""}}},
      {"empty field between separators", "a,,b", ',', {{1, "a"}, {1, ""}, {1, "b"}, {-1, ""}}},
      {"leading spaces dropped, trailing kept", "  a  ,b", ',', {{1, "a  "}, {1, "b"}, {-1, ""}}},
      {"form feed stripped, tab kept",
       "a\x0c"
       "b\tc,d",
       ',',
       {{1, "ab\tc"}, {1, "d"}, {-1, ""}}},
      {"quoted line break kept", "\"x\ny\",z", ',', {{1, "x\ny"}, {1, "z"}, {-1, ""}}},
      {"quoted CR LF arrives as LF", "\"x\r\ny\"", ',', {{1, "x\ny"}, {-1, ""}}},
      {"open quote ends at end of file", "\"abc", ',', {{1, "abc"}, {-1, ""}}},
      {"blank lines collapse", "a\r\n\r\n  \r\nb", ',', {{1, "a"}, {0, ""}, {1, "b"}, {-1, ""}}},
      {"tab separator", "a b\tc", '\t', {{1, "a b"}, {1, "c"}, {-1, ""}}},
      {"empty file", "", ',', {{-1, ""}}},
      {"line end at end of file", "a\r\n", ',', {{1, "a"}, {-1, ""}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAll(c.bytes, c.separator), c.expected) << c.name;
  }
}

TEST(FieldWriters, WriteQuotedFieldsWithTextModeLineEnds) {
  struct Case {
    const char* name;
    bool tab;
    std::string value;
    std::string file;
    std::string valueAfter;
  };
  // CSV always quotes, even an empty value, doubles quotes, writes LF as CR LF and leaves the
  // value unchanged. TSV writes nothing for an empty value. It turns tabs into spaces and line
  // breaks into CR, and rewrites the caller's value in place, quote doubling included, so "q\""
  // becomes "q\"\"".
  const Case cases[] = {
      {"csv empty", false, "", "\"\"", ""},
      {"csv quotes doubled", false, "a\"b", "\"a\"\"b\"", "a\"b"},
      {"csv line feed as CR LF", false, "a\nb", "\"a\r\nb\"", "a\nb"},
      {"tsv empty writes nothing", true, "", "", ""},
      {"tsv rewrite", true, "a\tb\r\nc\nd", "\"a b\rc\rd\"", "a b\rc\rd"},
      {"tsv quotes doubled", true, "q\"", "\"q\"\"\"", "q\"\""},
  };
  for (const Case& c : cases) {
    skarn::TextWriter out;
    CString value(c.value);
    EXPECT_EQ(c.tab ? TSVSetField(out, value) : CSVSetField(out, value), 0) << c.name;
    EXPECT_EQ(out.bytes(), c.file) << c.name;
    EXPECT_EQ(value.str(), c.valueAfter) << c.name;
  }
}

// A quote, an embedded LF and a comma all survive a write and a read, because the CR LF written
// for LF reads back as LF.
TEST(FieldWriters, AWrittenCsvFieldReadsBack) {
  skarn::TextWriter out;
  CString value("one \"two\"\nthree, four");
  CSVSetField(out, value);
  skarn::TextReader in(out.bytes());
  CString field;
  ASSERT_EQ(SVGetField(in, field, ','), 1);
  EXPECT_EQ(field.str(), "one \"two\"\nthree, four");
}

// Every character of the Macintosh set is read as itself: the bytes 0x80-0xFF in order are these
// 128 characters, each a different one, so no letter turns into another or into a dagger.
TEST(CharacterSets, EveryMacintoshCharacterIsReadAsItself) {
  const std::u16string roman =
      u"\u00C4\u00C5\u00C7\u00C9\u00D1\u00D6\u00DC\u00E1\u00E0\u00E2\u00E4\u00E3\u00E5\u00E7\u00E9\u00E8"
      u"\u00EA\u00EB\u00ED\u00EC\u00EE\u00EF\u00F1\u00F3\u00F2\u00F4\u00F6\u00F5\u00FA\u00F9\u00FB\u00FC"
      u"\u2020\u00B0\u00A2\u00A3\u00A7\u2022\u00B6\u00DF\u00AE\u00A9\u2122\u00B4\u00A8\u2260\u00C6\u00D8"
      u"\u221E\u00B1\u2264\u2265\u00A5\u00B5\u2202\u2211\u220F\u03C0\u222B\u00AA\u00BA\u03A9\u00E6\u00F8"
      u"\u00BF\u00A1\u00AC\u221A\u0192\u2248\u2206\u00AB\u00BB\u2026\u00A0\u00C0\u00C3\u00D5\u0152\u0153"
      u"\u2013\u2014\u201C\u201D\u2018\u2019\u00F7\u25CA\u00FF\u0178\u2044\u20AC\u2039\u203A\uFB01\uFB02"
      u"\u2021\u00B7\u201A\u201E\u2030\u00C2\u00CA\u00C1\u00CB\u00C8\u00CD\u00CE\u00CF\u00CC\u00D3\u00D4"
      u"\uF8FF\u00D2\u00DA\u00DB\u00D9\u0131\u02C6\u02DC\u00AF\u02D8\u02D9\u02DA\u00B8\u02DD\u02DB\u02C7";
  ASSERT_EQ(roman.size(), 128u);
  // The set must also hold 128 entries, which proves the expected characters are distinct; a
  // mapping that sent two bytes to one character would fail.
  EXPECT_EQ(std::set<char16_t>(roman.begin(), roman.end()).size(), 128u);
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  // The ASCII prefix "plain " checks that bytes below 0x80 pass through unchanged.
  CString mac((std::string("plain ") + bytes).c_str());
  EXPECT_EQ(ConvertToANSI(kCharsetMacintosh, mac), 0);
  const std::u16string read = skarn::utf8ToUtf16(mac.str());
  ASSERT_EQ(read.substr(0, 6), u"plain ");
  ASSERT_EQ(read.size(), 6 + roman.size()) << mac.str();
  // Entries are compared as ints so a failure prints code points, along with the source byte at
  // that position.
  for (size_t i = 0; i < roman.size(); ++i)
    EXPECT_EQ(int(read[6 + i]), int(roman[i])) << "byte 0x" << std::hex << 0x80 + i;
}

TEST(CharacterSets, OtherConversions) {
  CString dos("\x82t\x82");
  EXPECT_EQ(ConvertToANSI(kCharsetDos, dos), 0);
  EXPECT_EQ(dos.str(), "\xC3\xA9t\xC3\xA9");

  CString windows("plain \xC3\xA9");
  EXPECT_EQ(ConvertToANSI(kCharsetWindows, windows), 0);
  EXPECT_EQ(windows.str(), "plain \xC3\xA9");
  CString windows1252("caf\xE9 \x80\x81");
  EXPECT_EQ(ConvertToANSI(kCharsetWindows, windows1252), 0);
  // In the Windows set, 0x80 becomes the euro sign E2 82 AC, and 0x81 becomes the replacement
  // character EF BF BD.
  EXPECT_EQ(windows1252.str(), "caf\xC3\xA9 \xE2\x82\xAC\xEF\xBF\xBD");  // 0x81 has no character

  CString unknown("x\x8e");
  // An unrecognised character set id returns 1 and leaves the text untouched.
  EXPECT_EQ(ConvertToANSI(3, unknown), 1);
  EXPECT_EQ(unknown.str(), "x\x8e");
}

TEST(CharacterSets, WellFormedUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  // The rejected cases are lone continuation bytes, cut sequences, overlong forms, surrogates,
  // code points beyond U+10FFFF and lead bytes from F5 up.
  const Case cases[] = {
      {"ASCII and an empty text", "", true},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"highest character", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation byte", "a\x80", false},
      {"Windows-1252 letter", "caf\xE9", false},
      {"cut-off sequence", "\xE2\x82", false},
      {"overlong two bytes", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead byte F5", "\xF5\x80\x80\x80", false},
      {"bad byte inside a sequence", "\xE2\x28\xA1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

}  // namespace
