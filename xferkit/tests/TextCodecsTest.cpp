#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xferkit/TextCodecs.h"

namespace {

// Every call of the field reader over a text, as (result, field) pairs, up to the end of file.
std::vector<std::pair<int, std::string>> readAll(const std::string& bytes, char separator) {
  skarn::TextReader in(bytes);
  std::vector<std::pair<int, std::string>> calls;
  for (int guard = 0; guard < 100; ++guard) {
    CString field;
    const int got = SVGetField(in, field, separator);
    calls.emplace_back(got, field.str());
    if (got == -1) break;
  }
  return calls;
}

using Calls = std::vector<std::pair<int, std::string>>;

TEST(FieldReader, ReadsFieldsAndLineEndsAsTheTableSays) {
  struct Case {
    const char* name;
    std::string bytes;
    char separator;
    Calls expected;
  };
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

TEST(FieldWriters, AWrittenCsvFieldReadsBack) {
  skarn::TextWriter out;
  CString value("one \"two\"\nthree, four");
  CSVSetField(out, value);
  skarn::TextReader in(out.bytes());
  CString field;
  ASSERT_EQ(SVGetField(in, field, ','), 1);
  EXPECT_EQ(field.str(), "one \"two\"\nthree, four");
}

TEST(CharacterSets, MacintoshTableAndConversions) {
  struct Case {
    BYTE in;
    BYTE out;
  };
  for (const Case c : {Case{0x41, 0x41}, Case{0x80, 0x41}, Case{0x83, 0xC8}, Case{0x85, 0xF6},
                       Case{0x8E, 0xE9}, Case{0xA0, 0x86}, Case{0xD4, 0x92}, Case{0xD5, 0x91},
                       Case{0xD9, 0x9F}, Case{0xDA, 0x86}, Case{0xF0, 0x86}, Case{0xFF, 0x86}}) {
    EXPECT_EQ(MacintoshToWindowsByte(c.in), c.out) << std::hex << int(c.in);
  }
  CString mac("caf\x8e");
  EXPECT_EQ(ConvertToANSI(kCharsetMacintosh, mac), 0);
  EXPECT_EQ(mac.str(), "caf\xC3\xA9");  // é as UTF-8

  CString dos("\x82t\x82");
  EXPECT_EQ(ConvertToANSI(kCharsetDos, dos), 0);
  EXPECT_EQ(dos.str(), "\xC3\xA9t\xC3\xA9");

  CString windows("plain \xC3\xA9");
  EXPECT_EQ(ConvertToANSI(kCharsetWindows, windows), 0);
  EXPECT_EQ(windows.str(), "plain \xC3\xA9");
  CString windows1252("caf\xE9 \x80\x81");
  EXPECT_EQ(ConvertToANSI(kCharsetWindows, windows1252), 0);
  EXPECT_EQ(windows1252.str(), "caf\xC3\xA9 \xE2\x82\xAC\xEF\xBF\xBD");  // 0x81 has no character

  CString unknown("x\x8e");
  EXPECT_EQ(ConvertToANSI(3, unknown), 1);
  EXPECT_EQ(unknown.str(), "x\x8e");
}

TEST(CharacterSets, WellFormedUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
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
