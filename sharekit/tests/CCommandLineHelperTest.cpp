/*
 * Checks how command-line items are sorted into bracketed DDE commands, switches that start with
 * "/", and file names. It also checks how the text inside a DDE command's parentheses and a file's
 * extension are taken out. Each test runs a table of cases through one helper object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sharekit/CCommandLineHelper.h"
#include "testing/TestHome.h"

TEST(CCommandLineHelper, ClassifiesItems) {
  struct Case {
    const char* item;
    LONG type;
  };
  // Type 1 is a bracketed DDE command and type 2 a switch, as the checks below tie them to
  // IsDDECommand and HasCommandPrefix. Leading spaces, tabs and line breaks are skipped, and
  // empty, blank and null items all count as files.
  const Case cases[] = {
      {"  [open(\"C:\\x.vcs\")]", 1},
      {"\t\r\n[print]", 1},
      {"/NoSpl", 2},
      {"  /date: [[[ 1 2 3 x]]]", 2},
      {"C:\\Data\\a.vcf", 0},
      {"\"C:\\My Data\\a.vcf\"", 0},
      {"", 0},
      {"   ", 0},
      {nullptr, 0},
  };
  CCommandLineHelper helper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item ? c.item : "(null)");
    EXPECT_EQ(helper.GetCommandType(c.item), c.type);
    EXPECT_EQ(helper.IsDDECommand(c.item), c.type == 1);
    EXPECT_EQ(helper.HasCommandPrefix(c.item), c.type == 2);
  }
}

// A Linux path starts with "/" as a switch does: the item is a file when it names one (in any
// letter case, quoted or not), a switch otherwise.
TEST(CCommandLineHelper, AnItemThatNamesAnExistingFileIsAFile) {
  namespace fs = std::filesystem;
  // Only an existing file turns a "/"-led item into a file. The folder itself and a missing name
  // both come out as switches (type 2).
  const fs::path folder = skarn::testing::TestHome::current()->path() / "Calendars";
  fs::create_directories(folder);
  std::ofstream(folder / "week.ics") << "BEGIN:VCALENDAR\r\n";
  const std::string path = (folder / "week.ics").string();
  std::string shouted = path;
  // Upper-cases the last eight characters, the name "week.ics", so the match must ignore letter
  // case.
  shouted.replace(shouted.size() - 8, 8, "WEEK.ICS");
  struct Case {
    std::string item;
    LONG type;
  };
  const Case cases[] = {
      {path, 0},
      {shouted, 0},
      {"  \"" + path + "\"", 0},
      {(folder / "missing.ics").string(), 2},
      {folder.string(), 2},
  };
  CCommandLineHelper helper;
  for (const Case& c : cases) EXPECT_EQ(helper.GetCommandType(c.item.c_str()), c.type) << c.item;
}

TEST(CCommandLineHelper, StripDDECommandTakesTheTextInsideTheParentheses) {
  struct Case {
    const char* item;
    const char* out;
  };
  const Case cases[] = {
      {"[open(\"C:\\My Data\\a.vcs\")]", "C:\\My Data\\a.vcs"},
      {"[open(\"C:\\x.vcs\"", ""},       // no ")": nothing
      {"[open()]", ""},                  //
      {"a\"b)c", "ab"},                  // no "(": from the start up to ")"
      {"[x)(y]", ""},                    // ")" before "(": nothing
      {"[print(\"a\"\"b\")(c)]", "ab"},  // the first pair counts
      {"no parentheses", ""},
  };
  CCommandLineHelper helper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Seeded with "old" so each case proves the output is overwritten, even when the result is
    // empty.
    CString out = "old";
    helper.StripDDECommand(c.item, out);
    EXPECT_STREQ(out, c.out);
  }
}

TEST(CCommandLineHelper, GetFileExtensionKeepsCaseAndDropsQuotes) {
  struct Case {
    const char* item;
    const char* out;
  };
  const Case cases[] = {
      {"\"C:\\My Data\\a.VCS\"", ".VCS"},
      {"C:\\Data\\card.vcf", ".vcf"},
      {"C:\\Data.d\\card", ""},
      {"", ""},
  };
  CCommandLineHelper helper;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    CString out = "old";
    // Succeeds even for an empty item, or a name whose only dot lies in a folder name; both give
    // an empty extension.
    EXPECT_TRUE(helper.GetFileExtension(c.item, out));
    EXPECT_STREQ(out, c.out);
  }
  // A long extension is cut to 127 bytes, never inside a character.
  std::string item = "a." + std::string(125, 'x') + "\xC3\xA9\xC3\xA9";
  CString out;
  // The extension is a dot, 125 x's and two two-byte characters. 127 bytes would end inside the
  // first of those characters, so the cut falls back to 126 bytes: the dot and the x's.
  helper.GetFileExtension(item.c_str(), out);
  EXPECT_EQ(out.GetLength(), 126);
}
