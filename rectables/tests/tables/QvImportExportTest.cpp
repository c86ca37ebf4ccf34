// The record-table import/export bridges: every address field exported and imported again,
// birthdays, the category rule, memo sizes by device type, the classic-format archive, the
// file-type list and the import dialog in order-only mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "outside/tuvocmn/Settings.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/PathMap.h"
#include "platform/base/Unicode.h"
#include "platform/ui/Dialogs.h"
#include "rectables/CQvAddressTable.h"
#include "rectables/CQvAllTemplates.h"
#include "rectables/CQvExportFields.h"
#include "rectables/CQvImportFields.h"
#include "rectables/CQvMemoTable.h"
#include "rectables/QvImportMaps.h"
#include "rectables/QvTableFile.h"
#include "xferkit/CFileTypes.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/XferMessages.h"

namespace {

using skarn::DialogScript;

// Maps the Windows path to the host path, creates its directories and writes the bytes through
// AtomicFile. It returns the Windows form because the bridges take Windows paths.
CString writeFile(const char* path, const std::string& bytes) {
  const auto linux = skarn::PathMap::toLinux(path);
  std::filesystem::create_directories(std::filesystem::path(linux).parent_path());
  skarn::AtomicFile::write(linux, bytes);
  return path;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string readFile(const char* path) {
  std::ifstream in(skarn::PathMap::toLinux(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// UTF-16 little-endian text with its byte-order mark, as a file holds it.
std::string utf16File(std::u16string_view text) {
  // The bytes FF FE mark little-endian UTF-16; each code unit then follows low byte first, so
  // U+00FC becomes FC 00.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

double date(int y, int m, int d) {
  // Gives the OLE date value for midnight of that day, the form that SetBirthday takes and
  // GetBirthday returns.
  return static_cast<DATE>(COleDateTime(y, m, d, 0, 0, 0));
}

// Every exported field of an address, by field index of the bridge's map.
std::vector<std::string> fieldsOf(CQvAddressTable& table, CQvAddressRecord& r) {
  CString s;
  std::vector<std::string> out;
  // A failed getter pushes "?" rather than whatever s still held, so a missing field shows up in
  // the comparison.
  auto take = [&](int rc) { out.push_back(rc == 0 ? s.str() : "?"); };
  // Fields are taken in the order of the export map: name, first name, title, company and phones 1
  // to 5, then the first address block, custom 1 to 4, note, private flag and category. After
  // those come phones 6 and 7, address blocks 2 and 3, web page, birthday, two chat strings and
  // custom 5 to 9.
  take(r.GetNameOnly(s));
  take(r.GetFirstOnly(s));
  take(r.GetTitle(s));
  take(r.GetCompanyOnly(s));
  for (int n = 1; n <= 5; ++n) take(r.GetPhone(n, s));
  for (int n = 1; n <= 1; ++n) {
    take(r.GetAddress(n, s));
    take(r.GetCity(n, s));
    take(r.GetState(n, s));
    take(r.GetZipCode(n, s));
    take(r.GetCountry(n, s));
  }
  for (int n = 1; n <= 4; ++n) take(r.GetCustom(n, s));
  take(r.GetNote(s));
  out.push_back(r.IsPrivate() ? "1" : "0");
  out.push_back(std::to_string(r.GetCategoryId()));
  for (int n = 6; n <= 7; ++n) take(r.GetPhone(n, s));
  for (int n = 2; n <= 3; ++n) {
    take(r.GetAddress(n, s));
    take(r.GetCity(n, s));
    take(r.GetState(n, s));
    take(r.GetZipCode(n, s));
    take(r.GetCountry(n, s));
  }
  take(r.GetWebPage(s));
  // The value stays kNoBirthday if the record has no birthday to give.
  double born = kNoBirthday;
  r.GetBirthday(born);
  out.push_back(std::to_string(born));
  take(r.GetChatString(1, s));
  take(r.GetChatString(2, s));
  for (int n = 5; n <= 9; ++n) take(r.GetCustom(n, s));
  (void)table;
  return out;
}

void fillAll(CQvAddressRecord& r, const std::string& tag) {
  // Letters outside ASCII in the names and a comma in the company exercise the charset handling
  // and quoting of both text formats.
  r.SetNameOnly(("Ångström " + tag).c_str());
  r.SetFirstOnly(("Zoë " + tag).c_str());
  r.SetTitle("Dr.");
  r.SetCompanyOnly("Acme, Inc.");
  for (int n = 1; n <= 7; ++n) r.SetPhone(n, ("+1 555 010" + std::to_string(n)).c_str());
  for (int n = 1; n <= 3; ++n) {
    const std::string k = std::to_string(n);
    r.SetAddress(n, ("Street " + k).c_str());
    r.SetCity(n, ("City " + k).c_str());
    r.SetState(n, ("State " + k).c_str());
    r.SetZipCode(n, ("Zip " + k).c_str());
    r.SetCountry(n, ("Country " + k).c_str());
  }
  for (int n = 1; n <= 9; ++n) r.SetCustom(n, ("custom " + std::to_string(n)).c_str());
  // Two spaces stand where a line break would be, the form an imported CR LF takes in
  // BirthdaysAndNotes, so the note compares equal after the round trip.
  r.SetNote("line one  line two");
  r.SetPrivate(TRUE);
  // addCategories gives both tables category 2, so the id survives the import.
  r.SetCategoryId(2);
  r.SetWebPage("https://example.org/~zoe");
  r.SetBirthday(date(1970, 3, 7));
  r.SetChatString(1, "zoe@chat");
  r.SetChatString(2, "@zoe");
}

class Bridges : public ::testing::Test {
 protected:
  // Holds each message the bridges raise, as its id and text, in the order they were raised.
  std::vector<std::pair<UINT, std::string>> asked;
  // The handler returns this answer; tests set it to Cancel to refuse a question.
  int answer = skarn::xferkit::kAnswerOk;
  void SetUp() override {
    // The handler is installed for each test so that messages reach this fixture.
    skarn::xferkit::setMessageHandler([this](const CString& text, UINT, UINT id) {
      asked.emplace_back(id, text.str());
      return answer;
    });
  }
  void TearDown() override {
    // Removing the handler and the dialog script keeps one test's answers from reaching the next.
    skarn::xferkit::setMessageHandler(nullptr);
    DialogScript::clear();
  }
  static void addCategories(CBaseTable& table) {
    table.GetCategoryManager()->Add("Business", 1);
    table.GetCategoryManager()->Add("Friends", 2);
  }
  // An import bridge made as a desktop module makes it: construct, InitializeFields, ImportData.
  template <class Bridge>
  static int prepare(Bridge& bridge) {
    // InitializeFields must succeed before ImportData reads the file into the engine.
    EXPECT_EQ(bridge.InitializeFields(), 0);
    return bridge.ImportData();
  }
  // The memo import dialog on a file: `choose` does what the user does in it, then OK.
  static void importMemosByDialog(CQvMemoTable& table, const std::string& file, LPCTSTR user,
                                  const std::function<void(HWND)>& choose) {
    CString path = writeFile("C:\\Import\\memo.csv", file);
    ImpError result;
    CQvMemoImportFields dialog(nullptr, kFormatCsv, nullptr, &path, &table, user, kCategoryAll, 0, nullptr,
                               result);
    ASSERT_EQ(prepare(dialog), IMP_OK);
    // The scripted dialog runs choose with its window handle, then closes with OK, and that runs
    // the import.
    DialogScript::expect({"Specify Import Fields", choose, IDOK});
    ASSERT_EQ(dialog.DoModal(), IDOK);
  }
  static std::vector<std::string> memosOf(CQvMemoTable& table) {
    std::vector<std::string> out;
    CQvMemoIterator it(table);
    CQvMemoRecord r(table);
    // FindFirst and FindNext return 0 as long as a record was found.
    for (int found = it.FindFirst(r, 0); found == 0; found = it.FindNext(r, 0)) {
      CString s;
      r.GetMemo(s);
      out.push_back(s.str());
    }
    return out;
  }
};

TEST_F(Bridges, EveryAddressFieldGoesOutAndComesBack) {
  CQvAddressTable source;
  addCategories(source);
  for (const char* tag : {"a", "b"}) {
    CQvAddressRecord r(source);
    ASSERT_EQ(source.AppendBlankRecord(r), 0);
    fillAll(r, tag);
  }
  // A deleted record and an archived one follow the two full ones; neither may reach the export
  // file.
  CQvAddressRecord gone(source), old(source);
  source.AppendBlankRecord(gone);
  gone.SetNameOnly("Deleted");
  gone.SetStatus(gone.GetStatus() | TD_STATUS_DELETED);
  source.AppendBlankRecord(old);
  old.SetNameOnly("Archived");
  old.SetArchiveBit(TRUE);

  for (int format : {kFormatCsv, kFormatTsv}) {
    // Writing an empty file first clears the output of the previous format's pass.
    CString path = writeFile("C:\\Export\\contacts.txt", "");
    CQvAddressExportFields exporter(nullptr, format, &path, &source);
    // The export map holds every address field, the same fields fieldsOf walks.
    ASSERT_EQ(exporter.GetEngine()->GetFieldCount(), kQvAddressFieldCount);
    EXPECT_EQ(exporter.GetEngine()->GetField(kQvFieldBirthday)->m_label.str(), "Birthday");
    ASSERT_EQ(exporter.WriteExportDataEx(&source), 0);
    const std::string file = readFile("C:\\Export\\contacts.txt");
    EXPECT_EQ(file.find("Deleted"), std::string::npos);
    EXPECT_EQ(file.find("Archived"), std::string::npos);
    // Birthdays are written with the month name and a two-digit day.
    EXPECT_NE(file.find("March 07, 1970"), std::string::npos);

    CQvAddressTable target;
    // The target gets the same categories, so category 2 keeps its id.
    addCategories(target);
    ImpError result;
    CQvAddressImportFields importer(nullptr, format, nullptr, &path, &target, nullptr, kCategoryAll, 0,
                                    nullptr, result);
    ASSERT_EQ(prepare(importer), IMP_OK);
    ASSERT_EQ(importer.WriteImportDataEx(importer.GetEngine(), kCharsetWindows, &target, nullptr, 0), 0);
    // Only the two full records came through; the deleted and archived ones were never written.
    ASSERT_EQ(target.GetRecordCount(), 2);
    CQvAddressRecord a(source), b(target);
    CQvAddressIterator ia(source), ib(target);
    ASSERT_EQ(ia.FindFirst(a, 0), 0);
    ASSERT_EQ(ib.FindFirst(b, 0), 0);
    // The two first records are compared field by field, including the private flag, category and
    // birthday.
    EXPECT_EQ(fieldsOf(target, b), fieldsOf(source, a)) << format;
    int label = -1;
    b.GetPhoneLabelID(6, label);
    EXPECT_EQ(label, 6) << "phone 6 is the \"Pager\" label";
  }
}

TEST_F(Bridges, BirthdaysAndNotes) {
  EXPECT_EQ(CQvAddressExportFields::FormatBirthday(date(1970, 3, 7)).str(), "March 07, 1970");
  EXPECT_EQ(CQvAddressExportFields::FormatBirthday(kNoBirthday).str(), "");

  struct Case {
    const char* birthday;
    double stored;
  };
  // The ISO form and the long form both parse to the same day; text that is not a date, and an
  // empty cell, leave kNoBirthday.
  const Case cases[] = {{"1970-03-07", date(1970, 3, 7)},
                        {"March 07, 1970", date(1970, 3, 7)},
                        {"soon", kNoBirthday},
                        {"", kNoBirthday}};
  std::string csv;
  // Each row holds a name, a quoted birthday and a quoted note with a CR LF inside the quotes.
  for (const Case& c : cases) csv += std::string("Ann,\"") + c.birthday + "\",\"two\r\nlines\"\r\n";
  CString path = writeFile("C:\\Import\\born.csv", csv);
  CQvAddressTable table;
  ImpError result;
  CQvAddressImportFields importer(nullptr, kFormatCsv, nullptr, &path, &table, nullptr, kCategoryAll, 0,
                                  nullptr, result);
  ASSERT_EQ(importer.InitializeFields(), 0);
  // Last name from column 0, birthday from column 1, note from column 2; nothing else.
  CGetImportFields* engine = importer.GetEngine();
  for (int f = 0; f < engine->GetFieldCount(); ++f) {
    const int column = f == 0 ? 0 : f == kQvFieldBirthday ? 1 : f == kQvFieldNote ? 2 : -1;
    engine->GetField(f)->m_skip = column < 0 ? 1 : 0;
    // Skipped fields get positions from 10 upward, so they never collide with the used columns 0
    // to 2.
    engine->GetField(f)->m_sortPosition = column < 0 ? 10 + f : column;
  }
  ASSERT_EQ(importer.ImportData(), IMP_OK);
  ASSERT_EQ(importer.WriteImportDataEx(importer.GetEngine(), kCharsetWindows, &table, nullptr, 0), 0);
  CQvAddressIterator it(table);
  CQvAddressRecord r(table);
  int i = 0;
  for (int found = it.FindFirst(r, 0); found == 0; found = it.FindNext(r, 0), ++i) {
    double born = 0;
    r.GetBirthday(born);
    EXPECT_EQ(born, cases[i].stored) << cases[i].birthday;
    CString note;
    r.GetNote(note);
    // The CR LF inside the note comes back as two spaces.
    EXPECT_EQ(note.str(), "two  lines");
  }
  // All four rows became records, including the ones whose birthday did not parse.
  EXPECT_EQ(i, 4);
}

TEST_F(Bridges, TheTargetCategoryOrTheNamedOne) {
  struct Case {
    const char* name;
    int target;
    bool categoryColumn;
    std::vector<int> expected;
  };
  // With a specific target every record gets that category. With All, only a name equal in case to
  // an existing category matches, so Friends gives 2 while friends and Strangers give 0.
  const Case cases[] = {
      {"specific target with the column", 1, true, {1, 1, 1}},
      {"specific target without the column", 1, false, {1, 1, 1}},
      {"All: by exact name", kCategoryAll, true, {2, 0, 0}},
      {"All without the column", kCategoryAll, false, {0, 0, 0}},
  };
  // The second column holds one exact category name, one that differs only in case and one that is
  // unknown.
  const CString path = writeFile("C:\\Import\\cats.csv", "Ann,Friends\r\nBob,friends\r\nCy,Strangers\r\n");
  for (const Case& c : cases) {
    // Each case runs once for a memo table and once for an address table.
    for (bool memo : {false, true}) {
      std::unique_ptr<CQvBaseTable> table;
      std::unique_ptr<CQvImportFields> importer;
      ImpError result;
      CString data = path;
      if (memo) {
        table = std::make_unique<CQvMemoTable>();
        importer = std::make_unique<CQvMemoImportFields>(nullptr, kFormatCsv, nullptr, &data, table.get(),
                                                         nullptr, c.target, 0, nullptr, result);
      } else {
        table = std::make_unique<CQvAddressTable>();
        importer = std::make_unique<CQvAddressImportFields>(nullptr, kFormatCsv, nullptr, &data, table.get(),
                                                            nullptr, c.target, 0, nullptr, result);
      }
      addCategories(*table);
      ASSERT_EQ(prepare(*importer), IMP_OK);
      CGetImportFields* engine = importer->GetEngine();
      const int categoryField =
          memo ? static_cast<int>(kQvFieldMemoCategory) : static_cast<int>(kQvFieldCategory);
      // Column 0 is the name (or memo), column 1 the category; the other fields stay out.
      for (int i = 0; i < engine->GetFieldCount(); ++i) {
        engine->GetField(i)->m_skip = i == 0 ? 0 : 1;
        engine->GetField(i)->m_sortPosition = i == categoryField ? 1 : (i == 0 ? 0 : 10 + i);
      }
      // The category field is switched on or off for each case, after the loop has skipped it.
      engine->GetField(categoryField)->m_skip = c.categoryColumn ? 0 : 1;
      ASSERT_EQ(importer->WriteImportDataEx(engine, kCharsetWindows, table.get(), nullptr, 0), 0);
      std::vector<int> got;
      CQvBaseIterator it(*table);
      CQvMemoRecord memoRecord(*table);
      CQvAddressRecord addressRecord(*table);
      // The record object must match the table's kind, so the memo record or the address record is
      // chosen.
      CBaseRecord& r = memo ? static_cast<CBaseRecord&>(memoRecord) : addressRecord;
      for (int found = it.FindFirst(r, 0); found == 0; found = it.FindNext(r, 0))
        got.push_back(r.GetCategoryId());
      EXPECT_EQ(got, c.expected) << c.name << (memo ? " (memo)" : " (address)");
    }
  }
}

class MemoSizes : public Bridges {
 protected:
  CQvMemoTable table;
  std::vector<std::string> memos() { return memosOf(table); }
  int import(const std::string& csv, LPCTSTR user) { return importInto(table, csv, user); }
  int importInto(CQvMemoTable& table, const std::string& csv, LPCTSTR user) {
    CString path = writeFile("C:\\Import\\memos.csv", csv);
    ImpError result;
    CQvMemoImportFields importer(nullptr, kFormatCsv, nullptr, &path, &table, user, kCategoryAll, 0, nullptr,
                                 result);
    EXPECT_EQ(prepare(importer), IMP_OK);
    // OnBeginImporting runs first and may stop the import on its own; its nonzero result is
    // returned as it is, before WriteImportDataEx is called.
    const int begin = importer.OnBeginImporting(importer.GetEngine(), kCharsetWindows, &table);
    if (begin != 0) return begin;
    return importer.WriteImportDataEx(importer.GetEngine(), kCharsetWindows, &table, nullptr, 0);
  }
  static std::string longText() {
    // The text is exactly 20,000 bytes: a first line, then the phrase repeated and cut at that
    // length.
    std::string text = "Travel diary\r\n";
    while (text.size() < 20000) text += "walked further ";
    return text.substr(0, 20000);
  }
};

TEST_F(MemoSizes, TheDeviceTypeDecidesWhetherALongTextIsSplit) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);
  DWORD ann = 0, bob = 0;
  UserStoreFindUser("Ann", &ann);
  UserStoreFindUser("Bob", &bob);
  // The device type decides memo capacity: the first user's type keeps the long text in one memo,
  // the second user's type does not.
  UserStoreSetString(ann, "Tuvo Solutions", "DeviceType", "2");
  UserStoreSetString(bob, "Tuvo Solutions", "DeviceType", "1");

  EXPECT_EQ(import("\"" + longText() + "\"\r\n", "Ann"), 0);
  // A text that fits in one memo raises no question.
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(memos().size(), 1u);
  EXPECT_EQ(memos()[0], longText());

  CQvMemoTable classic;
  EXPECT_EQ(importInto(classic, "\"" + longText() + "\"\r\n", "Bob"), 0);
  // A single question is asked before the text is split.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 226u);
  const auto parts = memosOf(classic);
  ASSERT_EQ(parts.size(), 5u);
  // Each part starts with the first line, numbered by its part, then CR LF.
  EXPECT_EQ(parts[0].substr(0, 16), "Travel diary 1\r\n");
  std::string joined;
  for (const std::string& p : parts) {
    // Each part stays within 4096 characters as GetVirtualCharCount counts them.
    EXPECT_LE(CGetImportFields::GetVirtualCharCount(p.c_str(), static_cast<int>(p.size())), 4096);
    // Dropping each part's numbered first line and joining the rest rebuilds the original exactly.
    joined += p.substr(p.find("\r\n") + 2);
  }
  EXPECT_EQ(joined, longText());
}

// A text that fits one memo in characters but not in bytes (a memo of the handheld that takes long
// memos holds 32,767 bytes) is split like any other long text: nothing of it is cut off.
TEST_F(MemoSizes, ATextLongerInBytesThanAMemoHoldsIsSplitNotCut) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  DWORD ann = 0;
  UserStoreFindUser("Ann", &ann);
  UserStoreSetString(ann, "Tuvo Solutions", "DeviceType", "2");
  // Many short lines: each CR LF counts once, so the text fits in characters, not in bytes.
  std::string text = "Liste\r\n";
  // Each pass adds one two-byte UTF-8 character and two CR LF pairs, six bytes in all, so 8,000
  // passes plus the seven-byte first line give 48,007 bytes.
  for (int i = 0; i < 8000; ++i) text += "\xC3\xA4\r\n\r\n";
  ASSERT_GT(text.size(), 48000u);
  ASSERT_LT(CGetImportFields::GetVirtualCharCount(text.c_str(), static_cast<int>(text.size())), 32767);
  EXPECT_EQ(import("\"" + text + "\"\r\n", "Ann"), 0);
  ASSERT_EQ(asked.size(), 1u) << "the user is asked before the text is split";
  const auto parts = memos();
  ASSERT_EQ(parts.size(), 2u);
  std::string joined;
  for (const std::string& p : parts) {
    // Each part fits in 32,767 bytes and stays valid UTF-8, so no multi-byte character is split
    // across parts.
    EXPECT_LE(p.size(), 32767u);
    EXPECT_TRUE(IsValidUtf8(p));
    joined += p.substr(p.find("\r\n") + 2);
  }
  EXPECT_EQ(joined, text);
}

TEST_F(MemoSizes, CancelImportsNothingAndEmptyMemosAreSkipped) {
  answer = skarn::xferkit::kAnswerCancel;
  // Cancelling the split question stops the whole import, so even the short first memo is not
  // kept.
  EXPECT_EQ(import("short\r\n\"" + longText() + "\"\r\n", nullptr), IMP_CANCELLED);
  EXPECT_TRUE(memos().empty());

  answer = skarn::xferkit::kAnswerOk;
  // The quoted empty memo between the two others is skipped rather than stored as an empty record.
  EXPECT_EQ(import("first\r\n\"\"\r\nafter an empty one\r\n", nullptr), 0);
  EXPECT_EQ(memos(), (std::vector<std::string>{"first", "after an empty one"}));
}

// A row whose transferred fields are all empty makes no contact (the columns it has are not
// transferred); the rows around it are imported and the one passed over is counted.
TEST_F(Bridges, ARowWithNothingToTransferMakesNoContact) {
  CString path =
      writeFile("C:\\Import\\contacts.csv",
                "M\xC3\xBCller,J\xC3\xBCrgen\r\n,,,,only a phone\r\n\xC3\x85str\xC3\xB6m,Sven\r\n");
  CQvAddressTable target;
  ImpError result;
  CQvAddressImportFields importer(nullptr, kFormatCsv, nullptr, &path, &target, nullptr, kCategoryAll, 0,
                                  nullptr, result);
  ASSERT_EQ(prepare(importer), IMP_OK);
  importer.GetEngine()->GetField(4)->m_skip = 1;  // phone 1 is not transferred
  ASSERT_EQ(importer.WriteImportDataEx(importer.GetEngine(), kCharsetWindows, &target, nullptr, 0), 0);
  // Only the two named rows became contacts.
  EXPECT_EQ(target.GetRecordCount(), 2);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, static_cast<UINT>(IDS_IMPORT_EMPTY_SKIPPED));
  // The message ends with the number of rows passed over, here 1.
  EXPECT_NE(asked[0].second.find(": 1."), std::string::npos) << asked[0].second;
}

TEST_F(Bridges, TheClassicArchiveIsACopyOfTheTable) {
  CQvMemoTable table;
  const CString own = writeFile("C:\\Tuvo\\memo.dat", "");
  CQvMemoRecord r(table);
  table.AppendBlankRecord(r);
  r.SetMemo("saved");
  // The table is saved in its own format before the edit below, which is left unsaved.
  ASSERT_EQ(table.SaveTable(own.GetString(), kDatQv, 0, 1), 0);
  CQvMemoRecord edit(table);
  table.AppendBlankRecord(edit);
  edit.SetMemo("not saved yet");
  ASSERT_TRUE(table.IsTableDirty());

  // The target file already holds other bytes; the export replaces them with a classic-format copy
  // of the table.
  CString path = writeFile("C:\\Export\\memos.mpa", "an earlier archive");
  CQvMemoExportFields exporter(nullptr, kFormatClassicArchive, &path, &table);
  DialogScript::expect({"Export complete", nullptr, IDOK});
  EXPECT_EQ(exporter.DoModal(), IDOK);
  const auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "Export complete.");
  // The file at path now reads as the classic format.
  EXPECT_EQ(table.GetDatFileFormat(path.GetString()), kDatClassic);
  EXPECT_EQ(table.GetLoadedTableFormat(), kDatQv) << "the next save keeps the table's own format";
  EXPECT_TRUE(table.IsTableDirty()) << "the edit is still to be saved";
}

TEST_F(Bridges, CheckingTheExportTargetLeavesAnExistingFile) {
  const CString existing = writeFile("C:\\Export\\keep.csv", "precious");
  CString error;
  // Checking an existing file returns true and leaves its content unchanged.
  EXPECT_TRUE(CQvExportFields::CanOpenExportFile(existing.GetString(), error));
  EXPECT_EQ(readFile("C:\\Export\\keep.csv"), "precious");
  // A path in a missing directory fails, and the error starts with the 14-character prefix "Export
  // error: " followed by a reason.
  EXPECT_FALSE(CQvExportFields::CanOpenExportFile("C:\\Nowhere\\x.csv", error));
  EXPECT_EQ(error.Left(14).str(), "Export error: ");
  EXPECT_GT(error.GetLength(), 14);
}

TEST_F(Bridges, TheFileTypeListNamesTheArchivesAndAddsTheClassicOne) {
  // The directory is created so that ReadTemplatesEx has a place to read from.
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Templates"));
  struct Case {
    int mask;
    int importFlag;
    std::string first, last;
    int lastFormat;
  };
  // In export mode the list starts with the archive under one name and ends with the classic
  // archive under a second name; in import mode (flag 1) the last entry is not the classic
  // archive.
  const Case cases[] = {
      {kAppMaskAddress, 0, "Contacts Archive (*.aba)|*.aba|", "Address Archive (*.aba)|*.aba|",
       kFormatClassicArchive},
      {kAppMaskMemo, 0, "Memos Archive (*.mpa)|*.mpa|", "Memo Pad Archive (*.mpa)|*.mpa|",
       kFormatClassicArchive},
      {kAppMaskAddress, 1, "Contacts Archive (*.aba)|*.aba|", "", -1},
  };
  for (const Case& c : cases) {
    CQvAllTemplates list(c.mask);
    EXPECT_EQ(list.ReadTemplatesEx("C:\\Templates", "tpl", c.importFlag), 0);
    CFileTypes* type = nullptr;
    ASSERT_EQ(list.GetFileType(0, type), TPL_OK);
    EXPECT_EQ(type->GetDesc().str(), c.first);
    ASSERT_EQ(list.GetFileType(list.GetCount() - 1, type), TPL_OK);
    if (c.lastFormat >= 0) {
      EXPECT_EQ(type->Format(), c.lastFormat);
      EXPECT_EQ(type->GetDesc().str(), c.last);
    } else {
      EXPECT_NE(type->Format(), kFormatClassicArchive);
    }
  }
}

TEST_F(Bridges, OrderOnlyModeCollectsTheOrderAndImportsNothing) {
  CQvAddressTable table;
  CString path = writeFile("C:\\Import\\one.csv", "Smith,Ann\r\n");
  ImpError result;
  // The 1 selects order-only mode, with a starting order string; the dialog collects an order and
  // imports no records.
  CQvAddressImportFields dialog(nullptr, kFormatCsv, nullptr, &path, &table, nullptr, kCategoryAll, 1,
                                "1,0|0,0", result);
  ASSERT_EQ(prepare(dialog), IMP_OK);
  std::string firstRow;
  DialogScript::expect({"Specify Import Fields",
                        [&](HWND h) {
                          char text[64] = {};
                          ::SendDlgItemMessage(h, IDC_IMPORT_FIELD_LIST, LB_GETTEXT, 0,
                                               reinterpret_cast<LPARAM>(text));
                          // Holds the list box's first line, read into a zeroed 64-byte buffer.
                          firstRow = text;
                        },
                        IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // The given order puts field 1 first.
  EXPECT_EQ(firstRow, "First Name");
  // The returned order starts with the two given pairs, and the remaining fields follow, with
  // field 2 next.
  EXPECT_EQ(dialog.GetFieldOrder().Left(12).str(), "1,0|0,0|2,0|");
  EXPECT_EQ(table.GetRecordCount(), 0);
  // Detach hands over the engine holding the parsed row, and the unique_ptr now owns it.
  std::unique_ptr<CGetImportFields> kept(dialog.Detach());
  EXPECT_EQ(kept->GetRecordCount(), 1);
}

// The dialog's import takes each cell to its field in one step: what the file holds (a byte-order
// mark, or text of another character set) decides the conversion, and the cut to the field's
// length comes after it, so a field never gets more than it holds and no character is split.
TEST_F(Bridges, TheDialogConvertsEachCellBeforeCuttingIt) {
  std::string cutName;
  // 127 two-byte characters make 254 bytes, which is what the field keeps of the converted name.
  for (int i = 0; i < 127; ++i) cutName += "\xC3\xA9";
  const auto chooseCharset = [](int charset) {
    return [charset](HWND dialog) {
      ::SendDlgItemMessage(dialog, IDC_IMPORT_CHARSET, CB_SETCURSEL, charset, 0);
    };
  };
  struct Case {
    const char* name;
    std::string file;
    int charset;
    std::string last, first;
  };
  const Case cases[] = {
      {"Windows-1252 text, twice as long once converted", std::string(200, '\xE9') + ",Zo\xEB\r\n",
       kCharsetWindows, cutName, "Zo\xC3\xAB"},
      {"Unicode text, whatever character set is chosen", utf16File(u"M\u00FCller,J\u00FCrgen\r\n"),
       kCharsetDos, "M\xC3\xBCller", "J\xC3\xBCrgen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQvAddressTable table;
    CString path = writeFile("C:\\Import\\contacts.csv", c.file);
    ImpError result;
    CQvAddressImportFields dialog(nullptr, kFormatCsv, nullptr, &path, &table, nullptr, kCategoryAll, 0,
                                  nullptr, result);
    ASSERT_EQ(prepare(dialog), IMP_OK);
    DialogScript::expect({"Specify Import Fields", chooseCharset(c.charset), IDOK});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CQvAddressIterator it(table);
    CQvAddressRecord r(table);
    ASSERT_EQ(it.FindFirst(r, 0), 0);
    CString last, first;
    r.GetNameOnly(last);
    r.GetFirstOnly(first);
    EXPECT_EQ(last.str(), c.last);
    EXPECT_EQ(first.str(), c.first);
  }

  CQvMemoTable memos;
  // Here too the byte-order mark outweighs the Macintosh charset chosen in the dialog.
  importMemosByDialog(memos, utf16File(u"Gr\u00FC\u00DFe aus K\u00F6ln\r\n"), nullptr,
                      chooseCharset(kCharsetMacintosh));
  EXPECT_EQ(memosOf(memos), std::vector<std::string>{
                                "Gr\xC3\xBC\xC3\x9F"
                                "e aus K\xC3\xB6ln"});  // Macintosh text keeps every letter: \u00C4 \u00D6
                                                        // \u00C9 \u00C1 \u00C8 \u00D3 \u00DA \u2030 \u201E.
  CQvMemoTable macMemos;
  importMemosByDialog(macMemos, "\x80\x85\x83\xE7\xE9\xEE\xF2\xE4\xE3\r\n", nullptr,
                      chooseCharset(kCharsetMacintosh));
  EXPECT_EQ(memosOf(macMemos), std::vector<std::string>{skarn::utf16ToUtf8(
                                   u"\u00C4\u00D6\u00C9\u00C1\u00C8\u00D3\u00DA\u2030\u201E")});
}

TEST_F(Bridges, TheDialogImportsAndSavesTheUsersOrder) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  DWORD ann = 0;
  UserStoreFindUser("Ann", &ann);
  // The saved order is stored under the user's id followed by _ImportOrder.
  const std::string key = std::to_string(ann) + "_ImportOrder";
  WriteSettingString("Memo Pad", key.c_str(), "1,0|0,0|2,0");
  CQvMemoTable table;
  // No choice is made in the dialog, so the saved order applies: the first column sets the private
  // flag and the second becomes the memo text.
  importMemosByDialog(table, "1,the memo\r\n", "Ann", nullptr);
  CQvMemoIterator it(table);
  CQvMemoRecord r(table);
  ASSERT_EQ(it.FindFirst(r, 0), 0);
  CString memo;
  r.GetMemo(memo);
  EXPECT_EQ(memo.str(), "the memo");
  EXPECT_TRUE(r.IsPrivate());
  char saved[64] = {};
  DWORD size = sizeof saved;
  GetSettingString("Memo Pad", key.c_str(), saved, &size, "");
  // After the import the order is written back unchanged.
  EXPECT_EQ(std::string(saved), "1,0|0,0|2,0");
}

}  // namespace
