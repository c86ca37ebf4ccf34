/*
 * Exercises the tabula tables, records, iterators and category manager through SaveTable and
 * OpenTable. It covers how each field type survives a file, empty and mistyped fields, failed
 * opens and saves, status flags and purging, category limits and synchronisation marks, completion
 * dates, text ownership in opened tables, and record objects that follow their rows. Windows paths
 * reach the disk through PathMap, and the helpers map paths, read whole files and append events.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/Clock.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/PathMap.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;

namespace {

// A Windows path as the tables are given it. The file itself lands wherever PathMap maps this
// path.
const char* kDatePath = "C:\\Data\\User1\\datebook.dat";

// Reads a file's whole bytes, so a test can compare a file before and after an operation.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Maps a Windows path and creates its parent folder, because a save into a missing folder fails.
// The file itself is not created.
fs::path linuxPath(const char* windows) {
  fs::path p = skarn::PathMap::toLinux(windows);
  fs::create_directories(p.parent_path());
  return p;
}

// Appends an event the way the Date Book does: append first, then the fields.
CDateRecord& addEvent(CDateTable& t, std::vector<std::unique_ptr<CDateRecord>>& keep, const char* text,
                      __int64 start, __int64 length = 3600) {
  // The records are kept through unique_ptr, so the returned reference stays valid as keep grows.
  // Each record object stays bound to its row, and later steps change rows through these objects.
  keep.push_back(std::make_unique<CDateRecord>(&t, 1));
  CDateRecord& r = *keep.back();
  // The append binds the record to a new row first; the setters below then write into that row.
  EXPECT_EQ(t.AppendRecord(&r, 0, 1, TABULA_NO_PLACEMENT), 0);
  r.SetField(eDateStart, start, 0);
  r.SetField(eDateEnd, start + length, 0);
  r.SetSummary(text);
  return r;
}

}  // namespace

TEST(TableFace, FieldsOfEveryTypeSurviveSaveAndOpen) {
  CDateTable t;
  ASSERT_EQ(t.GetCategoryManager()->Add("Business", 0, 1, 0), 0);
  // The look-up by name ignores letter case: "business" finds "Business".
  int business = t.GetCategoryManager()->GetIDbyName("business");
  std::vector<std::unique_ptr<CDateRecord>> keep;
  CDateRecord& r = addEvent(t, keep, "Quarterly review", 1780000000);
  r.SetBool(eDatePrivate, TRUE, 0);
  r.SetNote(CString("Room 4\r\nBring slides"));
  r.SetField(eDateAlarmAdvance, 15, 0);
  r.SetField(eDateAlarmUnit, eAlarmHours, 0);
  r.SetLocation("Main office");
  r.SetTimeZone("America/New_York");
  r.ReplaceCatID(0, business, 1);
  r.SetRepInfo(CRepWeekly(0x22, 2, TABULA_NO_DATE, eMonday));
  r.AddException(1780000000 + 7 * 86400);
  r.SetArchiveBit(TRUE);

  // With the folder missing the save returns -9. linuxPath then creates the folder, and the same
  // save succeeds.
  ASSERT_EQ(SaveTable(&t, kDatePath, TRUE, FALSE), -9);  // the folder does not exist
  linuxPath(kDatePath);
  ASSERT_EQ(SaveTable(&t, kDatePath, TRUE, FALSE), 0);
  // A successful save clears the dirty flag.
  EXPECT_FALSE(t.IsDirty());

  CDateTable viaOpen;
  EXPECT_EQ(viaOpen.Open(kDatePath), 0);
  EXPECT_EQ(viaOpen.GetRecordCount(), 1);
  CDateTable again;
  // This path differs from the saved one only in letter case, and it still opens the same file.
  ASSERT_EQ(OpenTable(&again, "c:\\data\\USER1\\DateBook.dat", TRUE), 0);
  ASSERT_EQ(again.GetRecordCount(), 1);
  CDateRecord back(&again, 1);
  CDateIterator it(&again);
  ASSERT_EQ(it.FindFirst(back, 1), 0);
  // IsEqual compares the reopened record with the one still bound to the saved table.
  EXPECT_TRUE(back.IsEqual(r));
  CString text;
  back.GetField(eDateDescription, text);
  EXPECT_EQ(text, "Quarterly review");
  back.GetNote(text);
  EXPECT_EQ(text, "Room 4\r\nBring slides");
  int unit = -1, advance = -1;
  back.GetAlarmAdvUnit(unit);
  back.GetField(eDateAlarmAdvance, advance);
  EXPECT_EQ(unit, eAlarmHours);
  EXPECT_EQ(advance, 15);
  EXPECT_TRUE(back.IsTrue(eDatePrivate));
  // A flag that was never set reads back as false.
  EXPECT_FALSE(back.IsTrue(eDateUntimed));
  EXPECT_EQ(back.GetStartTime(), 1780000000);
  EXPECT_EQ(back.GetEndTime(), 1780003600);
  EXPECT_TRUE(back.IsArchived());
  // The status given on append (new) survives the save and open, and so does the archive bit.
  EXPECT_TRUE(back.IsStatus(eStatusNew));
  EXPECT_TRUE(back.IsInCategory(business));
  ASSERT_NE(back.GetRepInfo(), nullptr);
  EXPECT_EQ(*back.GetRepInfo(), CRepWeekly(0x22, 2, TABULA_NO_DATE, eMonday));
  EXPECT_EQ(back.GetNumExceptions(), 1);
  EXPECT_EQ(back.GetRecordID(), r.GetRecordID());
  EXPECT_EQ(again.GetCategoryManager()->GetNameByID(business), "Business");
}

TEST(TableFace, IntReadsLeaveTheValueAloneWhenTheFieldIsEmpty) {
  CTodoTable t;
  CTodoRecord r(&t, 1);
  ASSERT_EQ(t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
  int priority = -1;
  // An int read of an empty field returns non-zero and leaves the variable unchanged, so a caller
  // can preset a default.
  EXPECT_NE(r.GetField(eTodoPriority, priority), 0);
  EXPECT_EQ(priority, -1);
  // An unset date reads as TABULA_NO_DATE.
  EXPECT_EQ(r.GetDueDate(), TABULA_NO_DATE);
  EXPECT_TRUE(r.IsStringFieldEmpty(eTodoDescription));
  r.SetField(eTodoPriority, 3, 0);
  EXPECT_EQ(r.GetField(eTodoPriority, priority), 0);
  EXPECT_EQ(priority, 3);
  EXPECT_EQ(r.ResetField(eTodoPriority), 0);
  // After a reset the field is empty again, yet GetPriority gives 1.
  EXPECT_EQ(r.GetPriority(), 1);
  // Wrong types and numbers are refused, never mixed up.
  CString text;
  EXPECT_EQ(r.GetField(eTodoPriority, text), skarn::tabula::kWrongType);
  EXPECT_EQ(r.SetField(eTodoDescription, 5, 0), skarn::tabula::kWrongType);
  EXPECT_EQ(r.SetField(40, 5, 0), skarn::tabula::kBadField);
}

TEST(TableFace, AMissingFileGivesANewEmptyTableAndABadOneChangesNothing) {
  CDateTable t;
  std::vector<std::unique_ptr<CDateRecord>> keep;
  addEvent(t, keep, "Keep me", 1780000000);
  t.GetCategoryManager()->Add("Old");
  // A missing file still resets the table. The open returns -2 and leaves no records and only the
  // single category a new table holds. It creates no file.
  EXPECT_EQ(OpenTable(&t, "C:\\Data\\none.dat", TRUE), -2);
  EXPECT_EQ(t.GetRecordCount(), 0);
  EXPECT_EQ(t.GetCategoryManager()->GetCount(), 1);
  EXPECT_FALSE(fs::exists(linuxPath("C:\\Data\\none.dat")));

  // A To Do file is not a date table; a cut file is not a table at all.
  CTodoTable todo;
  linuxPath("C:\\Data\\todo.dat");
  // An empty To Do table is saved to its own file, so that it can be opened as a date table.
  ASSERT_EQ(SaveTable(&todo, "C:\\Data\\todo.dat", TRUE, FALSE), 0);
  addEvent(t, keep, "Still here", 1780000000);
  // A file of another table kind is refused with kWrongKind, and the table keeps its one record.
  EXPECT_EQ(OpenTable(&t, "C:\\Data\\todo.dat", TRUE), skarn::tabula::kWrongKind);
  EXPECT_EQ(t.GetRecordCount(), 1);
  fs::path cut = linuxPath("C:\\Data\\cut.dat");
  ASSERT_EQ(SaveTable(&t, "C:\\Data\\cut.dat", TRUE, FALSE), 0);
  std::string bytes = slurp(cut);
  // Cuts the last 20 bytes off the saved file in place.
  std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 20);
  CDateTable other;
  EXPECT_EQ(OpenTable(&other, "C:\\Data\\cut.dat", TRUE), skarn::tabula::kTruncated);
  // The failed open leaves the cut file as it was.
  EXPECT_EQ(slurp(cut), bytes.substr(0, bytes.size() - 20));
}

TEST(TableFace, AFailedSaveKeepsTheOldFileAndTheDirtyState) {
  skarn::ScopedFaultReset reset;
  fs::path p = linuxPath(kDatePath);
  CDateTable t;
  std::vector<std::unique_ptr<CDateRecord>> keep;
  addEvent(t, keep, "First", 1780000000);
  ASSERT_EQ(SaveTable(&t, kDatePath, TRUE, FALSE), 0);
  std::string old = slurp(p);
  addEvent(t, keep, "Second", 1780003600);
  // Makes the first rename fail. The save then returns kWriteError, the file on disk keeps the
  // first save's bytes, and the table stays dirty.
  skarn::FaultInjection::failNth(skarn::FaultInjection::Op::Rename, 1);
  EXPECT_EQ(SaveTable(&t, kDatePath, TRUE, FALSE), skarn::tabula::kWriteError);
  EXPECT_TRUE(t.IsDirty());
  EXPECT_EQ(slurp(p), old);
}

TEST(TableFace, StatusFlagsTheArchiveBitAndPurging) {
  CTodoTable t;
  // A new table starts clean; the appends below mark it dirty.
  EXPECT_FALSE(t.IsDirty());
  std::vector<std::unique_ptr<CTodoRecord>> rs;
  for (int i = 0; i < 4; ++i) {
    rs.push_back(std::make_unique<CTodoRecord>(&t, 1));
    ASSERT_EQ(t.AppendRecord(rs.back().get(), 0, 1, TABULA_NO_PLACEMENT), 0);
    rs.back()->SetDescription(("task " + std::to_string(i)).c_str());
  }
  EXPECT_TRUE(t.IsDirty());
  EXPECT_EQ(rs[0]->GetStatus(), eStatusNew);  // a change keeps a new record new
  // Clearing the new status first lets the priority change below mark the record modified.
  rs[0]->SetStatus(0);
  rs[0]->SetField(eTodoPriority, 2, 0);
  EXPECT_EQ(rs[0]->GetStatus(), eStatusModified);
  rs[1]->SetArchiveBit(TRUE);
  EXPECT_TRUE(rs[1]->IsArchived());
  EXPECT_EQ(rs[1]->GetStatus(), eStatusNew);  // the archive bit is no status flag
  rs[2]->SetStatus(eStatusDeleted);
  EXPECT_TRUE(rs[2]->IsStatus(eStatusDeleted));
  DWORD lastId = rs[3]->GetRecordID();

  // Only rs[2] is marked deleted, so one record is purged and three remain.
  EXPECT_EQ(t.PurgeDeletedRecords(), 1);
  EXPECT_EQ(t.GetRecordCount(), 3);
  // A record object keeps standing on its record when others go.
  EXPECT_EQ(rs[3]->GetRecordID(), lastId);
  // rs[3] moved from offset 3 to 2 when rs[2] went, and it keeps its id and text. The purged
  // record's object is detached.
  EXPECT_EQ(rs[3]->GetOffset(), 2);
  CString text;
  rs[3]->GetDescription(text);
  EXPECT_EQ(text, "task 3");
  EXPECT_FALSE(rs[2]->IsAttached());

  // A full table refuses the append and binds nothing.
  t.store().setMaxRecords(3);
  CTodoRecord extra(&t, 1);
  EXPECT_EQ(t.AppendRecord(extra, 0, 1, TABULA_NO_PLACEMENT), skarn::tabula::kTableFull);
  EXPECT_FALSE(extra.IsAttached());
}

TEST(TableFace, CategoriesAtTheirLimits) {
  CTodoTable t;
  CDbCatMgr* mgr = t.GetCategoryManager();
  ASSERT_NE(mgr, nullptr);
  // A new manager already holds one category, id 0, which reads back below as Unfiled. Fifteen
  // more fill it to sixteen, and the seventeenth is refused as full.
  EXPECT_EQ(mgr->GetCount(), 1);
  for (int i = 1; i < 16; ++i) ASSERT_EQ(mgr->Add(("Cat" + std::to_string(i)).c_str(), 0, 1, 0), 0);
  EXPECT_EQ(mgr->Add("Sixteenth", 0, 1, 0), skarn::tabula::kCategoriesFull);
  mgr->Remove(mgr->GetIDbyName("Cat3"));
  EXPECT_EQ(mgr->Add("Exactly15Chars!", 0, 1, 0), 0);
  // The manager is back to sixteen, so the full check comes before the name-length check. A
  // sixteen-character name gets kCategoriesFull here and kNameTooLong only once a slot is free.
  // Fifteen characters are accepted.
  EXPECT_EQ(mgr->Add("Sixteen chars!!!", 0, 1, 0), skarn::tabula::kCategoriesFull);
  mgr->Remove(mgr->GetIDbyName("Cat4"));
  EXPECT_EQ(mgr->Add("Sixteen chars!!!", 0, 1, 0), skarn::tabula::kNameTooLong);
  EXPECT_EQ(mgr->GetIDbyName("nothing"), -1);
  EXPECT_FALSE(mgr->IsValidID(200));
  int count = 0;
  // The walk with FALSE visits as many categories as GetCount reports, Unfiled included.
  for (CDbCategory* c = mgr->GetFirst(FALSE); c; c = mgr->GetNext(FALSE)) ++count;
  EXPECT_EQ(count, mgr->GetCount());
  // With TRUE the walk starts at Cat1, not at Unfiled.
  EXPECT_EQ(mgr->GetFirst(TRUE)->GetName(), "Cat1");

  CTodoRecord r(&t, 1);
  t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
  CString name;
  EXPECT_EQ(r.GetCatNameByID(0, name), 0);
  EXPECT_EQ(name, "Unfiled");
  // A new record is in Unfiled, and every record counts as being in ALL_CATEGORIES.
  EXPECT_TRUE(r.IsInCategory(0));
  EXPECT_TRUE(r.IsInCategory(CDbCatMgr::ALL_CATEGORIES));
  int id1 = mgr->GetIDbyName("Cat1"), id2 = mgr->GetIDbyName("Cat2");
  EXPECT_EQ(r.ReplaceCatID(0, id1, 1), 0);
  // The second replace adds Cat2 even though 0 is no longer held (Cat1 replaced it), leaving two
  // ids.
  EXPECT_EQ(r.ReplaceCatID(0, id2, 1), 0);
  EXPECT_EQ(r.GetCatIDCount(), 2);
  EXPECT_FALSE(r.IsInCategory(0));
  r.GetAllCatName(name);
  EXPECT_EQ(name, "Cat1, Cat2");
  EXPECT_EQ(r.ReplaceCatID(id1, id2, 1), 0);  // merging into one already held
  EXPECT_EQ(r.GetCatIDCount(), 1);
  CDbCatMemberField& f = r.GetCatMemberField();
  EXPECT_EQ(f.GetFirst(), id2);
  // GetNext gives 0 after the last id. Find gives 0 for a held id and -1 otherwise.
  EXPECT_EQ(f.GetNext(), 0);
  EXPECT_EQ(f.Find(id2), 0);
  EXPECT_EQ(f.Find(id1), -1);
  r.ResetField(eTodoCategories);
  // A reset leaves the record in no category at all, not back in Unfiled.
  EXPECT_EQ(r.GetCatIDCount(), 0);
}

// What a person does to categories is kept for the next synchronisation, through a save: an added
// one is marked added, a renamed one renamed, a deleted one stays marked deleted and out of every
// walk and look-up the desktop makes; one added and deleted before a synchronisation just goes.
TEST(TableFace, CategoryEditsAreMarkedForTheNextSynchronisation) {
  using M = CDbCatMgr;
  CAddrTable t;
  CDbCatMgr* mgr = t.GetCategoryManager();
  ASSERT_EQ(mgr->Add("Work"), 0);
  ASSERT_EQ(mgr->Add("Family"), 0);
  ASSERT_EQ(mgr->Add("Club"), 0);
  // Only Friends is added with STATUS_ADDED. The three added with the defaults come back
  // unchanged, apart from the edits below.
  ASSERT_EQ(mgr->Add("Friends", 0, M::STATUS_ADDED), 0);
  const int work = mgr->GetIDbyName("Work"), family = mgr->GetIDbyName("Family");
  const int club = mgr->GetIDbyName("Club"), friends = mgr->GetIDbyName("Friends");
  EXPECT_EQ(mgr->MarkRenamed(work, "Office"), 0);
  EXPECT_EQ(mgr->MarkRenamed(friends, "Pals"), 0);  // still only added
  EXPECT_EQ(mgr->MarkRenamed(club, "Club"), 0);     // the same name: no change
  EXPECT_EQ(mgr->MarkDeleted(family), 0);
  // Category 0, Unfiled, cannot be marked deleted.
  EXPECT_EQ(mgr->MarkDeleted(0), skarn::tabula::kBadArgument);
  const std::string path = (skarn::testing::TestHome::current()->path() / "address.dat").string();
  ASSERT_EQ(SaveTable(&t, path.c_str()), 0);

  CAddrTable again;
  ASSERT_EQ(OpenTable(&again, path.c_str()), 0);
  CDbCatMgr* back = again.GetCategoryManager();
  std::map<std::string, int> statuses;
  // The second TRUE makes the walk include deleted categories, so Family's mark can be read.
  for (CDbCategory* c = back->GetFirst(TRUE, TRUE); c; c = back->GetNext(TRUE, TRUE))
    statuses[c->GetName().str()] = c->GetStatus();
  EXPECT_EQ(statuses, (std::map<std::string, int>{{"Office", M::STATUS_RENAMED},
                                                  {"Family", M::STATUS_DELETED},
                                                  {"Club", M::STATUS_UNCHANGED},
                                                  {"Pals", M::STATUS_ADDED}}));
  // For the desktop, "Family" is gone.
  std::vector<std::string> walked;
  for (CDbCategory* c = back->GetFirst(TRUE); c; c = back->GetNext(TRUE))
    walked.push_back(c->GetName().str());
  EXPECT_EQ(walked, (std::vector<std::string>{"Office", "Club", "Pals"}));
  // The plain count leaves out the deleted Family but includes Unfiled: 4 of the 5.
  EXPECT_EQ(back->GetCount(), 4);
  EXPECT_EQ(back->GetCount(TRUE), 5);
  EXPECT_FALSE(back->IsValidID(family));
  EXPECT_EQ(back->GetByID(family), nullptr);
  EXPECT_EQ(back->GetByName("Family"), nullptr);
  EXPECT_EQ(back->GetIDbyName("Family"), -1);
  EXPECT_EQ(back->GetNameByID(family), "");
  // Only a look-up given TRUE still finds a deleted category. Marking it deleted again gives
  // kNotFound.
  EXPECT_EQ(back->GetIDbyName("Family", TRUE), family);
  EXPECT_EQ(back->MarkDeleted(family), skarn::tabula::kNotFound);
  // Deleting the category added since the last synchronisation leaves no mark.
  EXPECT_EQ(back->MarkDeleted(friends), 0);
  EXPECT_EQ(back->GetByID(friends, TRUE), nullptr);
  back->RemoveDeleted();
  // Once Friends goes without a mark, four categories remain, deleted ones included. RemoveDeleted
  // then drops Family, leaving 3.
  EXPECT_EQ(back->GetCount(TRUE), 3);
}

TEST(TableFace, CompletingATaskRecordsTodayAsAGmtDate) {
  skarn::testing::ScopedEnv tz("SKARN_TZ", "America/New_York");
  // 2026-03-02 23:30 in New York is already 3 March in GMT; the task is done on 2 March.
  skarn::Clock::setVirtual(1772512200000);
  struct RealTimeAfter {
    // The destructor runs on every exit, failed ASSERTs included, so later tests get the real
    // clock back.
    ~RealTimeAfter() { skarn::Clock::useRealTime(); }
  } realTimeAfter;
  CTodoTable t;
  CTodoRecord r(&t, 1);
  t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
  EXPECT_EQ(r.GetCompleteDate(), TABULA_NO_DATE);
  ASSERT_EQ(r.SetCompleted(TRUE, FALSE), 0);
  EXPECT_TRUE(r.IsCompleted());
  // With FALSE as the second argument, the task is completed without a date.
  EXPECT_EQ(r.GetCompleteDate(), TABULA_NO_DATE);
  ASSERT_EQ(r.SetCompleted(TRUE, TRUE), 0);
  // The stored date is the local day at 00:00 GMT. 1772409600 is 20514 whole days, while the
  // clock's own GMT day would be 1772496000.
  EXPECT_EQ(r.GetCompleteDate(), 1772409600);  // 2026-03-02 00:00 GMT
  ASSERT_EQ(r.SetCompleted(FALSE, TRUE), 0);
  EXPECT_FALSE(r.IsCompleted());
  // Uncompleting with TRUE clears the date again.
  EXPECT_EQ(r.GetCompleteDate(), TABULA_NO_DATE);
}

// A table opened from its file keeps its records' texts in a block of its own (mapped apart from
// the heap when large, and unmapped when the table goes). What record objects change, copy in
// from another opened table that then goes, paste from the clipboard, add and delete must all own
// their texts: saved and opened again, the table holds exactly what the changes made.
TEST(TableFace, ChangesToAnOpenedTableOwnTheirTextsWhenItsSourceTablesGo) {
  // 30000 descriptions of about 95 bytes each make roughly 2.9 MB of text in the opened table.
  constexpr int kTasks = 30000;
  const auto description = [](int i) {
    return "task " + std::to_string(i) + std::string(size_t(80 + i % 13), '.');
  };
  const fs::path file = skarn::testing::TestHome::current()->path() / "todo.dat";
  const std::string path = file.string();
  {
    CTodoTable made;
    CTodoRecord r(&made, 1);
    for (int i = 0; i < kTasks; ++i) {
      // One record object is rebound to each new row as it is appended.
      ASSERT_EQ(made.AppendRecord(&r, 0, 0, TABULA_NO_PLACEMENT), 0);
      r.SetDescription(description(i).c_str());
    }
    ASSERT_EQ(SaveTable(&made, path.c_str(), TRUE, FALSE), 0);
  }
  std::map<DWORD, std::string> expected;  // by record id
  CTodoTable t;
  ASSERT_EQ(OpenTable(&t, path.c_str(), TRUE), 0);
  ASSERT_EQ(t.GetRecordCount(), kTasks);
  // Ids follow append order from 1, so task i has id i + 1.
  for (int i = 0; i < kTasks; ++i) expected[DWORD(i + 1)] = description(i);

  CTodoIterator it(&t);
  CTodoRecord r(&t, 1);
  ASSERT_EQ(it.GetAt(r, 0), 0);
  r.SetDescription("changed after the open");
  expected[r.GetRecordID()] = "changed after the open";
  ASSERT_EQ(it.GetAt(r, 1), 0);
  // Only another field of this row changes, so its opened text must be saved unchanged.
  r.SetField(eTodoPriority, 4, 0);
  {
    auto other = std::make_unique<CTodoTable>();
    ASSERT_EQ(OpenTable(other.get(), path.c_str(), TRUE), 0);
    CTodoIterator otherIt(other.get());
    CTodoRecord source(other.get(), 1);
    ASSERT_EQ(otherIt.GetAt(source, 5), 0);
    ASSERT_EQ(it.GetAt(r, 2), 0);
    // Copies the row at offset 5 of the other opened table into offset 2 of this one. The other
    // table is destroyed below, before this table is saved.
    ASSERT_EQ(r.Assign(source, FALSE), 0);
    expected[r.GetRecordID()] = description(5);

    std::vector<BYTE> clip(size_t(source.GetClipboardSize()));
    // WriteClipboard returns the bytes it wrote, here exactly GetClipboardSize. ReadClipboard
    // fills an unbound record, and the append then adds it as a new row with a new id.
    ASSERT_EQ(source.WriteClipboard(clip.data(), DWORD(clip.size())), LONG(clip.size()));
    CTodoRecord pasted(&t, 1);
    ASSERT_GT(pasted.ReadClipboard(clip.data(), DWORD(clip.size())), 0);
    ASSERT_EQ(t.AppendRecord(&pasted, 0, 1, TABULA_NO_PLACEMENT), 0);
    expected[pasted.GetRecordID()] = description(5);

    CTodoTable few;
    ASSERT_EQ(few.CopyRecords(other.get(), TRUE), 0);
    // The source goes right after the copy, and few must still read all of its texts; the last one
    // is checked.
    other.reset();
    ASSERT_EQ(few.GetRecordCount(), kTasks);
    CTodoIterator fewIt(&few);
    CTodoRecord copied(&few, 1);
    ASSERT_EQ(fewIt.GetAt(copied, kTasks - 1), 0);
    CString text;
    copied.GetDescription(text);
    EXPECT_EQ(text, description(kTasks - 1).c_str());
  }
  // Marks every seventh record from offset 10 up to below 2000, 285 in all. Each is erased from
  // expected by its id before it is marked.
  for (long offset = 10; offset < 2000; offset += 7) {
    ASSERT_EQ(it.GetAt(r, offset), 0);
    expected.erase(r.GetRecordID());
    r.SetStatus(eStatusDeleted);
  }
  ASSERT_GT(t.PurgeDeletedRecords(), 0);
  ASSERT_EQ(SaveTable(&t, path.c_str(), TRUE, FALSE), 0);

  CTodoTable again;
  ASSERT_EQ(OpenTable(&again, path.c_str(), TRUE), 0);
  // 30000 tasks, plus the pasted one, minus the 285 purged, leaves 29716.
  ASSERT_EQ(size_t(again.GetRecordCount()), expected.size());
  CTodoIterator againIt(&again);
  CTodoRecord back(&again, 1);
  for (long offset = 0; offset < again.GetRecordCount(); ++offset) {
    ASSERT_EQ(againIt.GetAt(back, offset), 0);
    CString text;
    back.GetDescription(text);
    // Each text is checked by record id, so the order after the purge does not matter.
    ASSERT_EQ(text, expected[back.GetRecordID()].c_str()) << "record " << back.GetRecordID();
  }
}

// The untimed flag a record object answers is kept between changes of the table, and every change
// to its row, wherever made, shows at the next question: through another record object, after the
// rows moved, after the table was read anew, and on a record not yet in a table.
TEST(TableFace, AnEventsKindFollowsEveryChangeToItsRow) {
  CDateTable t;
  std::vector<std::unique_ptr<CDateRecord>> keep;
  addEvent(t, keep, "Gone soon", 1780000000);
  addEvent(t, keep, "Holiday", 1780000000).SetBool(eDateUntimed, TRUE, 0);
  // The views' own copy, bound to the holiday's row.
  CDateRecord view(&t, 1);
  CDateIterator records(&t);
  // view is a second record object on the holiday's row, separate from keep[1].
  ASSERT_EQ(records.FindByRecordID(keep[1]->GetRecordID(), &view), 0);
  ASSERT_TRUE(view.IsUntimed());
  // Each step makes one change and names the untimed flag view must answer afterwards.
  struct Step {
    const char* change;
    std::function<void()> make;
    BOOL expected;
  } steps[] = {
      {"through another record object", [&] { keep[1]->SetBool(eDateUntimed, FALSE, 0); }, FALSE},
      {"back again", [&] { keep[1]->SetBool(eDateUntimed, TRUE, 0); }, TRUE},
      {"the rows moved",
       [&] {
         keep[0]->SetStatus(eStatusDeleted);
         // Purging the first event moves the holiday's row to offset 0. An ASSERT inside a lambda
         // returns only from the lambda, so the check below still runs.
         ASSERT_EQ(t.PurgeDeletedRecords(), 1);
       },
       TRUE},
      {"the table read anew",
       [&] {
         CDateTable other;
         std::vector<std::unique_ptr<CDateRecord>> others;
         addEvent(other, others, "Timed", 1780000000);
         linuxPath(kDatePath);
         ASSERT_EQ(SaveTable(&other, kDatePath, TRUE, FALSE), 0);
         // The reopen replaces t's rows with the one timed event saved from other, and view is
         // then bound to offset 0 again.
         ASSERT_EQ(OpenTable(&t, kDatePath, TRUE), 0);
         ASSERT_EQ(records.GetAt(&view, 0), 0);
       },
       FALSE},
  };
  for (Step& s : steps) {
    // Labels any failure with the step's change.
    SCOPED_TRACE(s.change);
    s.make();
    EXPECT_EQ(view.IsUntimed(), s.expected);
  }
  CDateRecord fresh(&t, 1);
  for (BOOL untimed : {TRUE, FALSE, TRUE}) {
    // fresh is never appended, yet its flag still follows each set.
    fresh.SetBool(eDateUntimed, untimed, 0);
    EXPECT_EQ(fresh.IsUntimed(), untimed) << "a record not yet in a table";
  }
}
