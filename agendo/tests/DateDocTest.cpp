// The Date Book document: opening and saving its table file, archives, the consistency check and
// its repair, vCalendar imports and the mailed attachment.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "agendo/module/CDateDoc.h"
#include "agendo/module/DateDocServices.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/PrivateProfile.h"
#include "platform/ui/Dialogs.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;

// Windows-style path the document code is given; Native maps it onto the test home's drive C so
// the bytes on disk can be checked.
constexpr const char* kDataFile = "C:\\Tuvo\\TestUser\\Agendo\\date.dat";

// Drops the first three characters (drive letter, colon and backslash), turns the remaining
// backslashes into slashes and appends the result to the test home's drive C; e.g.
// "C:\Tuvo\other.dat" becomes driveC() / "Tuvo/other.dat".
fs::path Native(const char* windowsPath) {
  std::string rest = windowsPath + 3;  // after "C:\"
  for (char& c : rest)
    if (c == '\\') c = '/';
  return skarn::testing::TestHome::current()->driveC() / rest;
}

// Reads the whole file in binary into a string; a file that cannot be opened gives an empty
// string.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Parent folders are created first so the write can land; the temporary stream is flushed and
// closed at the end of the statement.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A document whose table file holds the given descriptions (each a one-hour event in 2024).
class DateDocTest : public ::testing::Test {
 protected:
  // The data file's folder must exist before any open or save; taking the message boxes recorded
  // so far discards them, so each test only sees boxes it caused itself.
  void SetUp() override {
    fs::create_directories(Native(kDataFile).parent_path());
    skarn::DialogScript::takeMessageBoxes();
  }

  // Builds the table in memory, one record per description, each starting 86400 s after the
  // previous one and lasting 3600 s, then saves it to path. An ASSERT failure here returns only
  // from this helper, so the calling test goes on with a partial or missing file.
  void WriteTable(std::initializer_list<const char*> descriptions, const char* path = kDataFile) {
    CDateTable table;
    __int64 start = 1704103200;  // 2024-01-01 10:00 GMT
    for (const char* text : descriptions) {
      CDateRecord record(&table);
      // Zero is taken as success here, as for SaveTable below and OpenTable later.
      ASSERT_EQ(table.AppendRecord(&record), 0);
      record.SetField(eDateStart, start);
      record.SetField(eDateEnd, start + 3600);
      record.SetSummary(text);
      start += 86400;
    }
    ASSERT_EQ(SaveTable(&table, path), 0);
  }

  // Walks the table from FindFirst while the iterator returns 0 and collects each record's summary
  // in walk order; an empty table gives an empty vector.
  static std::vector<std::string> Descriptions(CDateTable* table) {
    std::vector<std::string> out;
    CDateIterator records(table);
    CDateRecord record(table);
    for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
      CString text;
      record.GetSummary(text);
      out.emplace_back(text.GetString());
    }
    return out;
  }

  // A fresh document for each test; every test opens or fills it itself.
  CDateDoc doc;
};

TEST_F(DateDocTest, ANewFileGetsBusinessAndPersonalButANewArchiveNone) {
  // No table is written before this open, and the document still comes up with three named
  // categories.
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  CDbCatMgr* categories = doc.GetCategoryManager();
  ASSERT_NE(categories, nullptr);
  std::vector<std::string> names;
  for (CDbCategory* c = categories->GetFirst(); c; c = categories->GetNext())
    names.emplace_back(c->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Unfiled", "Business", "Personal"}));

  CDateDoc archive;
  // Setting the archive path before OpenDataFile is what makes the document treat this file as an
  // archive; here it ends up with a single category instead of three.
  archive.m_strArchivePath = "C:\\Tuvo\\old.DBA";
  ASSERT_TRUE(archive.OpenDataFile("C:\\Tuvo\\old.DBA"));
  EXPECT_EQ(archive.GetCategoryManager()->GetCount(), 1);
}

TEST_F(DateDocTest, SmartSaveSkipsACleanTableUnlessTurnedOff) {
  WriteTable({"Dentist"});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  // The file is deleted after opening, so any save that writes would recreate it; its absence
  // shows the save wrote nothing yet still reported success.
  fs::remove(Native(kDataFile));
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  EXPECT_FALSE(fs::exists(Native(kDataFile))) << "a clean table was written with SmartSave on";

  // With SmartSave set to "0" in perform.ini, the same unmodified document does write its table.
  ASSERT_TRUE(WritePrivateProfileString("Agendo", "SmartSave", "0", "c:\\tuvo\\perform.ini"));
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  ASSERT_TRUE(fs::exists(Native(kDataFile)));
  // A second document reopening the file shows the written bytes form a readable table holding the
  // record.
  CDateDoc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(kDataFile));
  EXPECT_EQ(Descriptions(reopened.GetDateTable()), std::vector<std::string>{"Dentist"});
}

// A file the table library cannot read is never written over, whatever save the shell tries next.
TEST_F(DateDocTest, AFailedOpenRefusesEverySaveAndKeepsTheFileBytes) {
  const std::string unreadable = "not a table file \x01\x02\x03";
  WriteBytes(Native(kDataFile), unreadable);
  // SmartSave is turned off so a refused save cannot be put down to a clean table; the refusal has
  // to come from the failed open.
  ASSERT_TRUE(WritePrivateProfileString("Agendo", "SmartSave", "0", "c:\\tuvo\\perform.ini"));

  EXPECT_FALSE(doc.OnOpenDocument(kDataFile));
  EXPECT_TRUE(doc.IsOpenFailed());
  ASSERT_NE(doc.GetDateTable(), nullptr);  // held until DeleteContents
  // A record is added and the document marked modified, so a save would have something to write if
  // it were allowed.
  CDateRecord added(doc.GetDateTable());
  doc.GetDateTable()->AppendRecord(&added);
  doc.SetModifiedFlag(TRUE);

  EXPECT_FALSE(doc.OnSaveDocument(kDataFile));  // auto-save, Save All, exit
  // With an archive path set, the next open first tries to save the current document before
  // leaving it; that save must be refused too.
  doc.m_strArchivePath = "C:\\Tuvo\\TestUser\\Agendo\\old.DBA";
  EXPECT_FALSE(doc.OnOpenDocument("C:\\Tuvo\\other.dat"));  // leaving an archive saves it first
  // After both attempts the file still holds exactly the bytes it started with.
  EXPECT_EQ(Bytes(Native(kDataFile)), unreadable);

  // A later successful open saves again.
  doc.m_strArchivePath.Empty();
  WriteTable({"Lunch"}, "C:\\Tuvo\\other.dat");
  ASSERT_TRUE(doc.OnOpenDocument("C:\\Tuvo\\other.dat"));
  EXPECT_FALSE(doc.IsOpenFailed());
  // Once an open succeeds, the failed-open state is cleared and saving works again.
  EXPECT_TRUE(doc.OnSaveDocument("C:\\Tuvo\\other.dat"));
}

TEST_F(DateDocTest, SavingAnArchivePurgesDeletedRecordsAndClearsStatus) {
  const char* archivePath = "C:\\Tuvo\\TestUser\\Agendo\\old.DBA";
  WriteTable({"Keep", "Drop"}, archivePath);
  doc.m_strArchivePath = archivePath;
  ASSERT_TRUE(doc.OpenDataFile(archivePath));

  // Deleting the archive's file after opening shows whether the following save writes it.
  fs::remove(Native(archivePath));
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  EXPECT_FALSE(fs::exists(Native(archivePath))) << "a clean archive was written";

  CDateIterator records(doc.GetDateTable());
  CDateRecord record(doc.GetDateTable());
  ASSERT_EQ(records.FindFirst(record), 0);
  // The first record ("Keep") gets status 2 and the second ("Drop") status 4; the save that
  // follows drops the status-4 record and stores the other with status 0.
  record.SetStatus(2);
  ASSERT_EQ(records.FindNext(record), 0);
  record.SetStatus(4);
  // The save is given kDataFile, yet it writes the archive's own path and leaves kDataFile absent.
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  EXPECT_FALSE(fs::exists(Native(kDataFile))) << "an archive is saved to its own file";

  // The saved archive is read straight through the table library, bypassing the document.
  CDateTable saved;
  ASSERT_EQ(OpenTable(&saved, archivePath), 0);
  EXPECT_EQ(Descriptions(&saved), std::vector<std::string>{"Keep"});
  CDateRecord kept(&saved);
  CDateIterator(&saved).FindFirst(kept);
  EXPECT_EQ(kept.GetStatus(), 0);
}

// Leaving an archive whose save fails keeps the archive open with its changes.
TEST_F(DateDocTest, AFailedArchiveSaveKeepsTheArchiveOpen) {
  const char* archivePath = "C:\\Tuvo\\TestUser\\Agendo\\old.DBA";
  WriteTable({"Archived"}, archivePath);
  doc.m_strArchivePath = archivePath;
  ASSERT_TRUE(doc.OpenDataFile(archivePath));
  CDateRecord added(doc.GetDateTable());
  ASSERT_EQ(doc.GetDateTable()->AppendRecord(&added), 0);
  added.SetSummary("New");
  // The archive's folder is replaced by a file, so the save cannot write.
  fs::remove_all(Native(archivePath).parent_path());
  WriteBytes(Native(archivePath).parent_path(), "blocker");

  // Opening another file first saves the archive; when that save fails, the open returns false and
  // the document stays on the archive with both records still held.
  EXPECT_FALSE(doc.OnOpenDocument(kDataFile));
  EXPECT_TRUE(doc.IsArchive());
  ASSERT_NE(doc.GetDateTable(), nullptr);
  EXPECT_EQ(Descriptions(doc.GetDateTable()), (std::vector<std::string>{"Archived", "New"}));
}

// One broken record per case: -1 in start, end or repeat end; a repeatEnd of 0 means the record
// gets no repeat.
struct InconsistentCase {
  const char* name;
  __int64 start, end, repeatEnd;
};

class DateDocConsistencyTest : public DateDocTest, public ::testing::WithParamInterface<InconsistentCase> {};

TEST_P(DateDocConsistencyTest, RepairMakesAnUntimedEventAtGmtMidnightOf1971) {
  const InconsistentCase& c = GetParam();
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  CDateTable* table = doc.GetDateTable();
  // Appends a record, fills its fields and returns its ID, so the record can be found again after
  // later appends.
  auto add = [&](const char* text, __int64 start, __int64 end) {
    CDateRecord record(table);
    table->AppendRecord(&record);
    record.SetField(eDateStart, start);
    record.SetField(eDateEnd, end);
    record.SetSummary(text);
    return record.GetRecordID();
  };
  add("Fine", 1704103200, 1704106800);
  DWORD broken = add("Broken", c.start, c.end);
  if (c.repeatEnd) {
    CDateRecord record(table);
    // The repeat is set on a copy fetched by ID, since the lambda's record object is gone once it
    // returns.
    CDateIterator(table).FindByRecordID(broken, record);
    record.SetRepInfo(CRepDaily(1, c.repeatEnd));
  }
  // An archived record with -1 for both times would count as broken if it were checked; the last
  // check shows it is skipped.
  DWORD archived = add("Archived", -1, -1);
  {
    CDateRecord record(table);
    CDateIterator(table).FindByRecordID(archived, record);
    record.SetArchiveBit(TRUE);
  }
  // Clearing the modified flag lets the test see whether the check itself marks the document.
  doc.SetModifiedFlag(FALSE);

  // Count starts at -5 so the test can see it was overwritten.
  int count = -5;
  CString message;
  // With 0 as the second argument the check only reports: it returns false, counts the one broken
  // record and leaves the document unmodified.
  EXPECT_FALSE(doc.CheckConsistency(table, 0, &count, &message));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(message.Find("invalid dates") >= 0) << message.GetString();
  EXPECT_FALSE(doc.IsModified()) << "checking alone changes nothing";

  // With 1 the check repairs: it still returns false and counts 1 for this pass, but marks both
  // the document and the table dirty.
  EXPECT_FALSE(doc.CheckConsistency(table, 1, &count, &message));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(table->IsDirty());
  CDateRecord repaired(table);
  ASSERT_EQ(CDateIterator(table).FindByRecordID(broken, repaired), 0);
  CString text;
  repaired.GetSummary(text);
  EXPECT_STREQ(text, "[Repaired] Broken");
  EXPECT_EQ(repaired.GetStartTime(), 31536000);  // 1971-01-01 00:00 GMT
  EXPECT_EQ(repaired.GetEndTime(), 31536000);
  EXPECT_TRUE(repaired.IsUntimed());
  EXPECT_FALSE(repaired.IsRepeatingEvt());

  // After the repair a check returns true with a count of 0 and an empty message.
  EXPECT_TRUE(doc.CheckConsistency(table, 1, &count, &message)) << "the archived record is not checked";
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(message.IsEmpty());
}

// Each case's name becomes the suffix of its test name, e.g.
// Records/DateDocConsistencyTest.RepairMakesAnUntimedEventAtGmtMidnightOf1971/StartMinusOne.
INSTANTIATE_TEST_SUITE_P(Records, DateDocConsistencyTest,
                         ::testing::Values(InconsistentCase{"StartMinusOne", -1, 1704106800, 0},
                                           InconsistentCase{"EndMinusOne", 1704103200, -1, 0},
                                           InconsistentCase{"RepeatEndMinusOne", 1704103200, 1704106800, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A vCalendar service that serves a file of `count` events and records what it was asked.
struct FakeVCalendar : IDateVCalendar {
  // Number of events ReadFile appends on success.
  int count = 3;
  // What ConfirmImport returns; false declines the import.
  bool answer = false;
  std::vector<std::string> reads;
  std::vector<std::string> questions;
  std::vector<std::string> secondTexts;
  std::string writtenPath;
  unsigned writtenMode = 0;
  // A non-zero value makes ReadFile return it at once, after the report is copied but before any
  // record is added.
  int result = 0;
  DateVCalendarReport report;  // what the read tells
  // Each call records its path and hands back the preset report; on success it appends count
  // one-hour events a day apart from 1704103200, all with the summary "Imported".
  int ReadFile(LPCTSTR path, CDateTable& table, DateVCalendarReport& told, const DateImportStep&) override {
    reads.emplace_back(path);
    told = report;
    if (result != 0) return result;
    for (int i = 0; i < count; ++i) {
      CDateRecord record(&table);
      table.AppendRecord(&record);
      record.SetField(eDateStart, 1704103200 + i * 86400);
      record.SetField(eDateEnd, 1704106800 + i * 86400);
      record.SetSummary("Imported");
    }
    return 0;
  }
  // Writes nothing itself; it strips a drive prefix and maps backslashes so stat can find the file
  // the document created, and keeps its permission bits. If stat fails, writtenMode stays 0.
  int WriteRecord(LPCTSTR path, CDateRecord&) override {
    writtenPath = path;
    struct stat info {};
    std::string native = path;
    if (native.size() > 2 && native[1] == ':') native = native.substr(2);
    for (char& c : native)
      if (c == '\\') c = '/';
    if (::stat(native.c_str(), &info) == 0) writtenMode = info.st_mode & 0777;
    return 0;
  }
  // Records both texts of each question so tests can check the wording and the list of refusals.
  BOOL ConfirmImport(const CString& text, const CString& secondText) override {
    questions.emplace_back(text.GetString());
    secondTexts.emplace_back(secondText.GetString());
    return answer;
  }
};

// Records whether the attachment file existed at the moment of sending and the name it was sent
// under.
struct FakeMailer : IDateMailer {
  bool fileExistedAtSend = false;
  std::string attachment;
  BOOL Initialize() override { return TRUE; }
  ULONG SendMailAttachmentWithUI(CWnd*, LPCTSTR file, LPCTSTR name) override {
    std::string native = file;
    if (native.size() > 2 && native[1] == ':') native = native.substr(2);
    for (char& c : native)
      if (c == '\\') c = '/';
    fileExistedAtSend = fs::exists(native);
    attachment = name;
    return 0;
  }
};

TEST_F(DateDocTest, AVcsFileOpenedAsDocumentIsImportedAndTheQuestionCountsItsEvents) {
  WriteTable({"Mine"});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  FakeVCalendar vcal;
  SetDateVCalendar(&vcal);
  // Opening a .VCS file as the document runs an import instead and returns false; with answer left
  // false, the import is declined after the question.
  EXPECT_FALSE(doc.OnOpenDocument("C:\\Tuvo\\Meeting.VCS"));
  SetDateVCalendar(nullptr);
  EXPECT_EQ(vcal.reads, std::vector<std::string>{"C:\\Tuvo\\Meeting.VCS"});
  ASSERT_EQ(vcal.questions.size(), 1u);
  // The question quotes the read events' summary and their count, 3 here.
  EXPECT_NE(vcal.questions[0].find("Imported"), std::string::npos);
  EXPECT_NE(vcal.questions[0].find("3 events will be imported."), std::string::npos) << vcal.questions[0];
  EXPECT_EQ(Descriptions(doc.GetDateTable()), std::vector<std::string>{"Mine"})
      << "the document is unchanged";
}

// An ".ics" file is imported like a ".vcs" one; what the reader could not take is listed under the
// question, after an import without the question, and a file that was not read at all says why.
TEST_F(DateDocTest, CalendarImportsShowWhatTheReaderRefusedInEveryPath) {
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  FakeVCalendar vcal;
  vcal.answer = true;
  vcal.count = 2;
  vcal.report.refusals =
      "1 item(s) of the calendar cannot be held by the Date Book as they are:\r\n\"Bad\": "
      "not imported: no start";
  SetDateVCalendar(&vcal);
  // The extension is matched without regard to case: ".ICS" is imported like ".vcs".
  EXPECT_FALSE(doc.OnOpenDocument("C:\\Tuvo\\Team.ICS"));
  ASSERT_EQ(vcal.secondTexts.size(), 1u);
  // The reader's refusals are passed unchanged as the question's second text.
  EXPECT_EQ(vcal.secondTexts[0], vcal.report.refusals.GetString());

  // The boxes from the opening are discarded so the next take sees only the import's.
  skarn::DialogScript::takeMessageBoxes();
  skarn::DialogScript::expect({"2 event(s) imported.", nullptr, IDOK});
  // With false, the import runs without the question and shows a count box that also carries the
  // refusals.
  doc.ImportVCalendar("C:\\Tuvo\\Team.ics", false);
  auto shown = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].second.find("\"Bad\": not imported: no start"), std::string::npos) << shown[0].second;

  // A failing read (result 3) with an error text makes the import show the error box, which names
  // iCalendar for an .ics file and quotes the reader's error.
  vcal.result = 3;
  vcal.report.error = "The calendar is cut short.";
  skarn::DialogScript::expect({"An error occurred while importing the iCalendar file", nullptr, IDOK});
  doc.ImportVCalendar("C:\\Tuvo\\Cut.ics", true);
  shown = skarn::DialogScript::takeMessageBoxes();
  SetDateVCalendar(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].second.find("The calendar is cut short."), std::string::npos) << shown[0].second;
}

TEST_F(DateDocTest, AnUnreadableVcsFileIsReportedWithoutTheReaderOfTheImportLibrary) {
  // No vCalendar service is installed here; the import still ends in exactly one error box and
  // consumes the one expected dialog.
  skarn::DialogScript::expect({"An error occurred while importing the vCal file", nullptr, IDOK});
  doc.ImportVCalendar("C:\\Tuvo\\Broken.vcs", true);
  auto shown = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

TEST_F(DateDocTest, TheMailAttachmentIsAPrivateFileRemovedAfterSending) {
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  // An hour-long event from 1704103200, held by a smart pointer that MailRecord only borrows.
  auto record = doc.CreateEventRecord(1704103200, 1704106800, "Lunch");
  ASSERT_TRUE(record);
  FakeVCalendar vcal;
  FakeMailer mailer;
  SetDateVCalendar(&vcal);
  SetDateMailer(&mailer);
  EXPECT_TRUE(doc.MailRecord(record.get()));
  SetDateVCalendar(nullptr);
  SetDateMailer(nullptr);
  // The attachment file is readable and writable by its owner only.
  EXPECT_EQ(vcal.writtenMode, 0600u);
  EXPECT_TRUE(mailer.fileExistedAtSend);
  EXPECT_EQ(mailer.attachment, "Event.vcs");
  // The path is mapped the same way as in the fakes to check the file is gone once MailRecord
  // returns.
  std::string native = vcal.writtenPath.substr(2);
  for (char& c : native)
    if (c == '\\') c = '/';
  EXPECT_FALSE(fs::exists(native));
}

}  // namespace
