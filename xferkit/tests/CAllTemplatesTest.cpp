/*
 * Checks CAllTemplates, the list of file types offered for an import or an export. The tests cover
 * the built-in rows chosen by application mask and direction, template files from a folder
 * appended after them, reading on past a file that cannot be opened, rebuilding on a second read,
 * and lookup by index and extension. Every test reads the list through GetFileType until it stops
 * answering TPL_OK, and TemplateFolder writes its files through PathMap's Linux form of
 * C:\Templates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "xferkit/CAllTemplates.h"

namespace {

struct Entry {
  int format;
  std::string desc;
  std::string filename;
  bool operator==(const Entry&) const = default;
};

// Stops at the first index GetFileType refuses.
std::vector<Entry> entries(CAllTemplates& list) {
  std::vector<Entry> out;
  CFileTypes* type = nullptr;
  for (int i = 0; list.GetFileType(i, type) == TPL_OK; ++i) {
    out.push_back({type->Format(), type->GetDesc().str(), type->GetFilename().str()});
  }
  return out;
}

std::vector<int> formats(CAllTemplates& list) {
  std::vector<int> out;
  for (const Entry& e : entries(list)) out.push_back(e.format);
  return out;
}

class TemplateFolder : public ::testing::Test {
 protected:
  const CString folder = "C:\\Templates";
  void write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(
        skarn::AtomicFile::write(skarn::PathMap::toLinux((folder + "\\" + name.c_str()).str()), bytes));
  }
  void SetUp() override { std::filesystem::create_directories(skarn::PathMap::toLinux(folder.str())); }
};

TEST(FileTypeList, BuiltInRowsByApplicationAndDirection) {
  struct Case {
    int mask;
    int import;
    std::vector<int> formats;
  };
  // Formats in list order; the address import list holds a row, 8, that its export list lacks.
  const Case cases[] = {
      {kAppMaskAddress, 0, {4, 0, 1}}, {kAppMaskAddress, 1, {4, 0, 1, 8}}, {kAppMaskMemo, 0, {5, 0, 1, 3}},
      {kAppMaskMemo, 1, {5, 0, 1, 3}}, {kAppMaskDateBook, 1, {6, 9}},      {kAppMaskToDo, 0, {7}},
  };
  for (const Case& c : cases) {
    CAllTemplates list(c.mask);
    EXPECT_EQ(list.ReadTemplates("", "tpl", c.import), TPL_OK);
    EXPECT_EQ(formats(list), c.formats) << c.mask << "/" << c.import;
  }
  CAllTemplates exportList(kAppMaskAddress);
  exportList.ReadTemplates("C:\\Nowhere", "", 0);
  const auto e = entries(exportList);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].desc, "Comma Separated (*.csv; *.txt)|*.csv|");
  EXPECT_EQ(e[2].desc, "Tab Separated Values (*.tab; *.txt)|*.tab|");
}

TEST_F(TemplateFolder, TemplatesFollowTheBuiltInRows) {
  // Format and description come from a template's first line, so tsv gives format 1. XLS names no
  // known format and is left out; Csv matches regardless of case, with an empty description;
  // other.txt lacks the tpl extension. Three built-in rows plus a and c make 5.
  write("a.tpl", "tsv,My Tabs (*.tsv)|*.tsv|,ignored\r\n3,4\r\n");
  write("b.tpl", "XLS,Sheet|*.xls|\r\n");
  write("c.tpl", "Csv\r\n");
  write("other.txt", "CSV,not a template|*.x|\r\n");
  CAllTemplates list(kAppMaskAddress);
  EXPECT_EQ(list.ReadTemplates(folder, "tpl", 0), TPL_OK);
  const auto e = entries(list);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[3], (Entry{1, "My Tabs (*.tsv)|*.tsv|", "C:\\Templates\\a.tpl"}));
  EXPECT_EQ(e[4], (Entry{0, "", "C:\\Templates\\c.tpl"}));
}

TEST_F(TemplateFolder, AnUnreadableTemplateDoesNotStopTheRest) {
  write("a.tpl", "CSV,First|*.a|\r\n");
  write("c.tpl", "CSV,Last|*.c|\r\n");
  // b.tpl is listed in the folder but cannot be opened: a link to a file that is gone.
  const auto linked = skarn::PathMap::toLinux((folder + "\\b.tpl").str());
  std::filesystem::remove(linked);
  std::filesystem::create_symlink(linked.parent_path() / "gone.dat", linked);
  // The memo import list has 4 built-in rows, so a and c land at 4 and 5, and the failed open is
  // reported after reading on.
  CAllTemplates list(kAppMaskMemo);
  EXPECT_EQ(list.ReadTemplates(folder, "tpl", 1), TPL_CANNOT_OPEN);
  const auto e = entries(list);
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[4].desc, "First|*.a|");
  EXPECT_EQ(e[5].desc, "Last|*.c|");
}

TEST_F(TemplateFolder, ASecondCallRebuildsTheList) {
  write("a.tpl", "CSV,First|*.a|\r\n");
  CAllTemplates list(kAppMaskAddress);
  list.ReadTemplates(folder, "tpl", 0);
  const auto first = entries(list);
  list.ReadTemplates(folder, "tpl", 0);
  EXPECT_EQ(entries(list), first);
  // Three built-in rows plus a.tpl: the second read replaces the list rather than adding to it.
  EXPECT_EQ(list.GetCount(), 4);
}

TEST(FileTypeList, LookUpByIndexAndExtension) {
  CAllTemplates list(kAppMaskMemo);
  list.ReadTemplates("", "", 1);
  CFileTypes* type = nullptr;
  EXPECT_EQ(list.GetFileType(4, type), TPL_BAD_INDEX);
  EXPECT_EQ(type, nullptr);
  EXPECT_EQ(list.GetFileType(-1, type), TPL_BAD_INDEX);

  // Extensions match regardless of case.
  EXPECT_EQ(list.GetExtType("TAB", type), 2);
  EXPECT_EQ(type->Format(), 1);
  EXPECT_EQ(list.GetExtType("tsv", type), -1);  // only the first pattern follows a '|'
  EXPECT_EQ(list.GetExtType("tx", type), 3);    // a plain substring search: "|*.tx" meets "|*.txt"
  EXPECT_EQ(list.GetExtType("doc", type), -1);
  // A failed lookup leaves the pointer on the last row tried; on an empty list it stays as it was.
  EXPECT_EQ(type->Format(), 3);  // the last entry tried

  CAllTemplates empty;
  CFileTypes* untouched = nullptr;
  EXPECT_EQ(empty.GetExtType("csv", untouched), -1);
  EXPECT_EQ(untouched, nullptr);
}

}  // namespace
