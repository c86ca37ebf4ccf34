/*
 * Checks the address and name layouts under several interface languages, and the text cleaning
 * helpers. The fixture sets a locale's user language and then detaches and attaches the library's
 * start-up, so the library takes its language as if it had loaded under that locale. TearDown
 * resets the locale and restarts the library again, so no test inherits another's language.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sharekit/AddressFormat.h"
#include "sharekit/ShareKitModule.h"

namespace {

using Lines = std::vector<std::string>;

struct Address {
  const char* street;
  const char* city;
  const char* state;
  const char* code;
  const char* country;
};

struct LayoutCase {
  Address address;
  Lines lines;
};

// Runs the library under the interface language of a locale, as if it had started there.
class InterfaceLanguage : public ::testing::Test {
 protected:
  // The locale is set first so that the attach that follows starts under it.
  void use(LCID lcid) {
    skarn::Locale::setUserLcid(lcid);
    skarn::sharekit::library().detach();
    skarn::sharekit::library().attach();
  }
  void TearDown() override {
    skarn::Locale::reset();
    skarn::sharekit::library().detach();
    skarn::sharekit::library().attach();
  }

  // Copies the result into std::string lines so that EXPECT_EQ can compare and print them.
  static Lines format(const Address& a) {
    CStringArray lines;
    FormatAddress(lines, a.street, a.city, a.state, a.code, a.country);
    Lines result;
    for (int i = 0; i < lines.GetSize(); ++i) result.emplace_back(lines[i].GetString());
    return result;
  }

  void check(const std::vector<LayoutCase>& cases) {
    for (const LayoutCase& c : cases) {
      // On failure the five parts are printed joined by "|", which identifies the failing case.
      SCOPED_TRACE(testing::Message() << c.address.street << "|" << c.address.city << "|" << c.address.state
                                      << "|" << c.address.code << "|" << c.address.country);
      EXPECT_EQ(format(c.address), c.lines);
    }
  }
};

constexpr LCID kEnglish = 0x0409, kGerman = 0x0407, kFrench = 0x040C, kItalian = 0x0410, kJapanese = 0x0411,
               kChinese = 0x0804;

}  // namespace

// The cases require the city and state to be joined by ", " with the code after a space, and empty
// parts to be dropped along with their separators. A CR LF inside a part splits it and puts each
// following part on its own line. A tab turns into four spaces.
TEST_F(InterfaceLanguage, EnglishLayout) {
  use(kEnglish);
  check({
      {{"1 Main St", "Springfield", "IL", "62701", "USA"}, {"1 Main St", "Springfield, IL 62701", "USA"}},
      {{"", "", "", "62701", ""}, {"62701"}},
      {{"", "", "IL", "62701", ""}, {"IL 62701"}},
      {{"", "Springfield", "", "62701", ""}, {"Springfield 62701"}},
      {{"", "Springfield", "IL", "", ""}, {"Springfield, IL"}},
      {{"1 Main St", "Spring\r\nfield", "IL", "62701", ""}, {"1 Main St", "Spring", "field", "IL", "62701"}},
      {{"", "A\tB", "IL", "", ""}, {"A    B, IL"}},
      {{"Suite 4\r\n1 Main St", "", "", "", "United\r\nStates"},
       {"Suite 4", "1 Main St", "United", "States"}},
  });
}

// The code comes before the city here. A tab in the state becomes four spaces, but a tab stays in
// a city that stands alone.
TEST_F(InterfaceLanguage, GermanLayoutAlsoForFrenchAndItalian) {
  for (LCID lcid : {kGerman, kFrench, kItalian}) {
    SCOPED_TRACE(lcid);
    use(lcid);
    check({
        {{"Hauptstr. 5", "Berlin", "", "10115", ""}, {"Hauptstr. 5", "10115 Berlin"}},
        {{"Hauptstr. 5", "Berlin", "Land\tBE", "10115", "Deutschland"},
         {"Hauptstr. 5", "10115 Berlin", "Land    BE", "Deutschland"}},
        {{"", "Ber\tlin", "", "", ""}, {"Ber\tlin"}},
        {{"", "Berlin\r\nMitte", "", "10115", ""}, {"10115", "Berlin", "Mitte"}},
    });
  }
}

// Japanese text puts the code first, then the state and city joined by a space, then the street
// and the country.
TEST_F(InterfaceLanguage, JapaneseLayoutForJapaneseText) {
  use(kJapanese);
  check({
      {{"千代田1-1", "千代田区", "東京都", "100-0001", "日本"},
       {"100-0001", "東京都 千代田区", "千代田1-1", "日本"}},
      {{"千代田1-1", "千代田区", "", "", ""}, {"千代田区", "千代田1-1"}},
      {{"", "千代田区\r\n丸の内", "東京都", "", ""}, {"東京都", "千代田区", "丸の内"}},
      // Roman text keeps the English layout.
      {{"1 Main St", "Springfield", "IL", "62701", "USA"}, {"1 Main St", "Springfield, IL 62701", "USA"}},
  });
}

// Chinese text gives the country, then the state, city, street and code run together on one line;
// a CR LF in the street breaks that run into separate lines.
TEST_F(InterfaceLanguage, ChineseLayoutForChineseText) {
  use(kChinese);
  check({
      {{"长安街1号", "东城区", "北京市", "100000", "中国"}, {"中国", "北京市东城区长安街1号100000"}},
      {{"长安街1号\r\n2楼", "东城区", "北京市", "", ""}, {"北京市", "东城区", "长安街1号", "2楼"}},
      {{"1 Main St", "Springfield", "IL", "62701", "USA"}, {"1 Main St", "Springfield, IL 62701", "USA"}},
  });
}

// When all parts are empty the array is left untouched, while a layout that produces output
// replaces what FormatAddress was given ("kept" becomes "USA").
TEST_F(InterfaceLanguage, AllPartsEmptyLeaveTheLinesAlone) {
  use(kEnglish);
  CStringArray lines;
  lines.Add("kept");
  FormatAddress(lines, "", "", "", "", "");
  ASSERT_EQ(lines.GetSize(), 1);
  EXPECT_STREQ(lines[0], "kept");
  FormatAddress(lines, "", "", "", "", "USA");
  ASSERT_EQ(lines.GetSize(), 1);
  EXPECT_STREQ(lines[0], "USA");
  FormatAddressEnglish(lines, "", "Springfield", "", "", "");
  EXPECT_EQ(lines.GetSize(), 2);  // the layouts append
}

namespace {

class NameFormat : public InterfaceLanguage {
 protected:
  // The output starts as "old" so the checks prove that the functions overwrite it.
  CString formatted(std::initializer_list<std::pair<int, const char*>> fields, int noName) {
    CAddrRecord record(&m_table, 1);
    for (const auto& [field, text] : fields) record.SetField(field, text);
    CString out = "old";
    GetFormattedName(&record, out, noName);
    return out;
  }
  CString formatName(std::initializer_list<std::pair<int, const char*>> fields) {
    CAddrRecord record(&m_table, 1);
    for (const auto& [field, text] : fields) record.SetField(field, text);
    CString out = "old";
    FormatName(&record, out);
    return out;
  }
  CAddrTable m_table;
};

}  // namespace

// Leading spaces are trimmed from each part and the parts are joined by single spaces. With no
// person's name, noName 1 gives the IDS_NO_NAME text and 0 gives an empty string. Neither the
// company nor, in English, the additional name is used.
TEST_F(NameFormat, GetFormattedName) {
  use(kEnglish);
  EXPECT_STREQ(formatted({{eAddrFirstName, "Ann"}, {eAddrMiddleName, "B."}, {eAddrLastName, "  Smith"}}, 0),
               "Ann B. Smith");
  EXPECT_STREQ(formatted({{eAddrFirstName, " Ann"}}, 0), "Ann");
  EXPECT_STREQ(formatted({{eAddrCompany, "Acme"}}, 1), "(No Name)");
  EXPECT_STREQ(formatted({{eAddrCompany, "Acme"}}, 0), "");
  EXPECT_STREQ(formatted({{eAddrLastName, "Smith"}, {eAddrAdditionalName, "Ann"}}, 0), "Smith");
}

// Under Chinese the middle name is dropped and the trimmed additional name follows in parentheses,
// or stands alone.
TEST_F(NameFormat, GetFormattedNameUnderAChineseInterface) {
  use(kChinese);
  EXPECT_STREQ(formatted({{eAddrFirstName, "Ming"},
                          {eAddrMiddleName, "X"},
                          {eAddrLastName, "Wang"},
                          {eAddrAdditionalName, " Little"}},
                         0),
               "Ming Wang(Little)");
  EXPECT_STREQ(formatted({{eAddrAdditionalName, "Little"}}, 1), "Little");
  EXPECT_STREQ(formatted({}, 1), "(No Name)");
}

// Only the first line of each part is kept, and tabs widen to four spaces. With no person's name,
// English falls back to the company, while Chinese prefers the additional name.
TEST_F(NameFormat, FormatName) {
  use(kEnglish);
  EXPECT_STREQ(formatName({{eAddrFirstName, "Ann\r\nsecond"}, {eAddrLastName, "Smith"}}), "Ann Smith");
  EXPECT_STREQ(formatName({{eAddrCompany, "Acme\r\nInc."}}), "Acme");
  EXPECT_STREQ(formatName({{eAddrLastName, "Van\tDyke"}, {eAddrCompany, "Acme"}}), "Van    Dyke");
  EXPECT_STREQ(formatName({{eAddrAdditionalName, "Little"}, {eAddrCompany, "Acme"}}), "Acme");
  use(kChinese);
  EXPECT_STREQ(formatName({{eAddrLastName, "Wang"}, {eAddrAdditionalName, "Little\r\nx"}}), "Wang(Little)");
  EXPECT_STREQ(formatName({{eAddrAdditionalName, "Little"}, {eAddrCompany, "Acme"}}), "Little");
}

TEST(TextCleaning, RemoveLeadingSpacesAndTabs) {
  const std::pair<std::string, std::string> cases[] = {
      {"  \r\n Name\tRest", "Name"}, {"\r\n\t ", ""}, {"a\nb\rc", "a\nb"}, {"plain", "plain"}, {"   ", ""},
  };
  // RemoveLeadingSpaces returns a new string and leaves its argument unchanged. It drops leading
  // spaces, tabs and line breaks, then cuts at the next tab or CR; a lone LF stays.
  for (const auto& [text, expected] : cases) {
    CString argument = text.c_str();
    EXPECT_EQ(std::string(RemoveLeadingSpaces(argument).GetString()), expected);
    EXPECT_EQ(std::string(argument.GetString()), text);
  }
  std::string accented = "a";
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
  CString longText = accented.c_str();
  // 1 + 200 × 2 = 401 bytes go in, and the result is capped at 255 bytes.
  EXPECT_EQ(RemoveLeadingSpaces(longText).GetLength(), 255);

  CString tabs = "a\tb\t";
  // RemoveTabs works in place, and a trailing tab is widened too.
  RemoveTabs(tabs);
  EXPECT_STREQ(tabs, "a    b    ");
}
