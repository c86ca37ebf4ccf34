#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "xferkit/CGetImportFields.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferMessages.h"

namespace {

class MemoImport : public ::testing::Test {
 protected:
  CMemoTable table;
  std::vector<std::pair<UINT, std::string>> asked;
  int answer = skarn::xferkit::kAnswerOk;

  void SetUp() override {
    std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Import"));
    table.GetCategoryManager()->Add("Ideas", 3);
    skarn::xferkit::setMessageHandler([this](const CString& text, UINT, UINT id) {
      asked.emplace_back(id, text.str());
      return answer;
    });
  }
  void TearDown() override { skarn::xferkit::setMessageHandler(nullptr); }

  ImpError import(const std::string& csv, int charset = kCharsetWindows) {
    const CString path = "C:\\Import\\memos.csv";
    EXPECT_TRUE(skarn::AtomicFile::write(skarn::PathMap::toLinux(path.str()), csv));
    CGetImportFields engine(kAppMemo, 0, DeviceMPMap, CString(), path, kCategoryAll);
    EXPECT_EQ(engine.LoadImportData(0, path), IMP_OK);
    return engine.WriteImportData(charset, &table);
  }
  struct Memo {
    std::string text;
    BOOL isPrivate;
    int category;
  };
  std::vector<Memo> memos() {
    std::vector<Memo> out;
    CMemoIterator it(table);
    CMemoRecord record(table);
    for (int found = it.FindFirst(record, 0); found == 0; found = it.FindNext(record, 0)) {
      CString text;
      record.GetMemo(text);
      out.push_back({text.str(), record.IsPrivate(), record.GetCategoryId()});
    }
    return out;
  }
};

TEST_F(MemoImport, RecordsBecomeMemosUpToTheFirstEmptyOne) {
  EXPECT_EQ(import("\"first\nline\",1,Ideas\r\nsecond,0,Nowhere\r\n\"\",1,Ideas\r\nafter the empty one\r\n"),
            IMP_OK);
  const auto got = memos();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, "first\r\nline");
  EXPECT_TRUE(got[0].isPrivate);
  EXPECT_EQ(got[0].category, 3);
  EXPECT_EQ(got[1].text, "second");
  EXPECT_FALSE(got[1].isPrivate);
  EXPECT_EQ(got[1].category, 0);
  EXPECT_TRUE(asked.empty());
}

TEST_F(MemoImport, ALongTextIsSplitAfterTheUserAgrees) {
  std::string text = "Diary\r\n";
  while (text.size() < 9000) text += "day after day ";
  EXPECT_EQ(import("\"" + text + "\",0,Ideas\r\n"), IMP_OK);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 4015u);
  EXPECT_NE(asked[0].second.find("broken up into 3 separate memos"), std::string::npos);
  const auto got = memos();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].text.substr(0, 10), "Diary 1\r\nD");
  for (const Memo& m : got) {
    EXPECT_LE(CGetImportFields::GetVirtualCharCount(m.text.c_str(), static_cast<int>(m.text.size())), 4096);
    EXPECT_EQ(m.category, 3);
  }

  answer = skarn::xferkit::kAnswerCancel;
  EXPECT_EQ(import("short\r\n\"" + text + "\"\r\n"), IMP_CANCELLED);
}

TEST_F(MemoImport, TextIsConvertedFromItsCharacterSet) {
  EXPECT_EQ(import("caf\x8e\r\n", kCharsetMacintosh), IMP_OK);
  ASSERT_EQ(memos().size(), 1u);
  EXPECT_EQ(memos()[0].text, "caf\xC3\xA9");
}

}  // namespace
