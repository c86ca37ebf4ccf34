// The To Do document: opening and saving its table file, archives, import of To Do archives and
// export of all records, with the desktop's privacy settings, on the test host's main window.
#include "tasklist/module/CTodoDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserStore.h"
#include "outside/xport50/CFileTypeArray.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/PrivateProfile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "tasklist/tests/TaskListTestSupport.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

namespace fs = std::filesystem;
using namespace tasklist_test;
using skarn::DialogScript;

const bool kMinimumHashLimits = setenv(skarn::PasswordHash::kLimitsVariable, "min", 1) == 0;

// Answers the next file dialog (its caption contains `caption`) with a path and a filter entry.
void AnswerFileDialog(const char* caption, const std::string& path, int filterEntry = 0, int button = IDOK) {
  DialogScript::expect({caption,
                        [path, filterEntry](HWND h) {
                          ::SendDlgItemMessage(h, cmb1, CB_SETCURSEL, filterEntry, 0);
                          ::SendMessage(h, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(::GetDlgItem(h, cmb1)));
                          ::SetDlgItemText(h, edt1, path.c_str());
                        },
                        button});
}

void AnswerPassword(const char* typed) {
  DialogScript::expect(
      {"Password", [typed](HWND h) { ::SetDlgItemText(h, IDC_TUVOUI_PASSWORD, typed); }, IDOK});
}

class TodoDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kMinimumHashLimits);
    fs::create_directories(Native(kDataFile).parent_path());
    DialogScript::clear();
    DialogScript::takeMessageBoxes();
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
  }
  void TearDown() override {
    EXPECT_EQ(DialogScript::pending(), 0u) << "a scripted dialog was never shown";
    DialogScript::clear();
    doc.RemoveView(&view);
  }
  void SetPassword(const char* password) {
    ASSERT_EQ(UserStoreAddUser("Test User", 0), 0);
    DWORD id = 0;
    ASSERT_EQ(UserStoreFindUser("Test User", &id), 0);
    ASSERT_EQ(UserStoreChangePassword(id, "", password), 0);
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (auto& [caption, text] : DialogScript::takeMessageBoxes()) texts.push_back(text);
    return texts;
  }

  skarn::testing::TestHost host;  // the main window: options, current user "Test User"
  CTodoDoc doc;
  FakeTodoView view;
};

TEST_F(TodoDocTest, ANewFileGetsBusinessAndPersonalButANewArchiveNone) {
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  CDbCatMgr* categories = doc.GetCategoryManager();
  ASSERT_NE(categories, nullptr);
  std::vector<std::string> names;
  for (CDbCategory* c = categories->GetFirst(); c; c = categories->GetNext())
    names.emplace_back(c->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Unfiled", "Business", "Personal"}));
  EXPECT_STREQ(doc.GetTitle(), "To Do List");

  CTodoDoc archive;
  archive.m_strArchivePath = "C:\\Tuvo\\old.TDA";
  ASSERT_TRUE(archive.OpenTableFile("C:\\Tuvo\\old.TDA"));
  EXPECT_EQ(archive.GetCategoryManager()->GetCount(), 1);
}

TEST_F(TodoDocTest, SmartSaveSkipsACleanTableUnlessTurnedOff) {
  WriteTodoTable({{"Call Ann"}});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  view.hints.clear();  // what the open told the view
  fs::remove(Native(kDataFile));
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  EXPECT_FALSE(fs::exists(Native(kDataFile))) << "a clean table was written with SmartSave on";
  EXPECT_EQ(view.hints, std::vector<LPARAM>{TODO_HINT_SAVE_VIEW_STATE}) << "the view stores its state first";

  ASSERT_TRUE(WritePrivateProfileString("ToDo", "SmartSave", "0", "c:\\tuvo\\perform.ini"));
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  CTodoTable saved;
  ASSERT_EQ(OpenTable(&saved, kDataFile), 0);
  EXPECT_EQ(Descriptions(&saved), std::vector<std::string>{"Call Ann"});
}

// The user's To Do file that could not be read is never written over, whatever save comes next.
// Before its table goes the view hears whether the file it showed is read again (after a
// synchronisation: it keeps its records selected), and not when another file, an archive left, a
// file that could not be read or the first file comes in.
TEST_F(TodoDocTest, TheViewHearsWhenTheFileItShowedIsReadAgain) {
  const char* other = "C:\\Tuvo\\Bea\\ToDo\\todo.dat";
  const char* archivePath = "C:\\Tuvo\\TestUser\\ToDo\\old.TDA";
  WriteTodoTable({{"Mine"}});
  WriteTodoTable({{"Bea's"}}, other);
  WriteTodoTable({{"Old"}}, archivePath);
  const struct {
    const char* name;
    std::function<void()> open;
    BOOL sameFile;
  } steps[] = {
      {"the first file", [&] { ASSERT_TRUE(doc.OnOpenDocument(kDataFile)); }, FALSE},
      {"the same file again", [&] { ASSERT_TRUE(doc.OnOpenDocument(kDataFile)); }, TRUE},
      {"the same file, its name in other capitals",
       [&] { ASSERT_TRUE(doc.OnOpenDocument("c:\\tuvo\\testuser\\todo\\TODO.DAT")); }, TRUE},
      {"another user's file", [&] { ASSERT_TRUE(doc.OnOpenDocument(other)); }, FALSE},
      {"the first file after it", [&] { ASSERT_TRUE(doc.OnOpenDocument(kDataFile)); }, FALSE},
      {"the file after an archive shown in its place",
       [&] {
         AnswerFileDialog("Open To Do Archive", archivePath);
         doc.OnFileOpenArchive();
         ASSERT_TRUE(doc.IsArchive());
         ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
       },
       FALSE},
      {"a file that could not be read",
       [&] {
         WriteBytes(Native(other), "not a table file");
         EXPECT_FALSE(doc.OnOpenDocument(other));
       },
       FALSE},
      {"that file again", [&] { EXPECT_FALSE(doc.OnOpenDocument(other)); }, FALSE},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    view.sameFile.clear();
    step.open();
    EXPECT_EQ(view.sameFile, std::vector<BOOL>{step.sameFile});
  }
}

TEST_F(TodoDocTest, AFailedOpenRefusesEverySaveAndKeepsTheFileBytes) {
  const std::string unreadable = "not a table file \x01\x02\x03";
  WriteBytes(Native(kDataFile), unreadable);
  ASSERT_TRUE(WritePrivateProfileString("ToDo", "SmartSave", "0", "c:\\tuvo\\perform.ini"));

  EXPECT_FALSE(doc.OnOpenDocument(kDataFile));
  EXPECT_TRUE(doc.IsOpenFailed());
  ASSERT_NE(doc.GetTodoTable(), nullptr);
  CTodoRecord added(doc.GetTodoTable());
  doc.GetTodoTable()->AppendRecord(&added);
  added.SetDescription("typed after the failed open");

  EXPECT_FALSE(doc.OnSaveDocument(kDataFile));
  doc.ReloadTable();
  EXPECT_FALSE(doc.OnSaveDocument(kDataFile)) << "a reload of the unreadable file refuses too";
  EXPECT_EQ(Bytes(Native(kDataFile)), unreadable);

  WriteTodoTable({{"Lunch"}}, "C:\\Tuvo\\other.dat");
  ASSERT_TRUE(doc.OnOpenDocument("C:\\Tuvo\\other.dat"));
  EXPECT_TRUE(doc.OnSaveDocument("C:\\Tuvo\\other.dat")) << "a later good open saves again";
}

// An archive opened through the command is saved to its own file, purged and with clear status,
// and saved once more when the user's table comes back.
TEST_F(TodoDocTest, AnArchiveIsShownSavedToItsOwnFileAndLeftAgain) {
  const char* archivePath = "C:\\Tuvo\\TestUser\\ToDo\\old.TDA";
  WriteTodoTable({{"Keep"}, {"Drop"}}, archivePath);
  WriteTodoTable({{"Mine"}});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));

  AnswerFileDialog("Open To Do Archive", archivePath);
  doc.OnFileOpenArchive();
  ASSERT_TRUE(doc.IsArchive());
  EXPECT_EQ(Descriptions(doc.GetTodoTable()), (std::vector<std::string>{"Keep", "Drop"}));

  fs::remove(Native(archivePath));
  EXPECT_TRUE(doc.OnSaveDocument(kDataFile));
  EXPECT_FALSE(fs::exists(Native(archivePath))) << "an unchanged archive was written";

  CTodoIterator records(doc.GetTodoTable());
  CTodoRecord record(doc.GetTodoTable());
  ASSERT_EQ(records.FindFirst(record), 0);
  record.SetStatus(eStatusModified);
  ASSERT_EQ(records.FindNext(record), 0);
  record.SetStatus(eStatusDeleted);
  const std::string userFile = Bytes(Native(kDataFile));
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));  // back to the user's table: the archive is saved first
  EXPECT_FALSE(doc.IsArchive());
  EXPECT_EQ(Bytes(Native(kDataFile)), userFile);
  EXPECT_EQ(Descriptions(doc.GetTodoTable()), std::vector<std::string>{"Mine"});

  CTodoTable saved;
  ASSERT_EQ(OpenTable(&saved, archivePath), 0);
  EXPECT_EQ(Descriptions(&saved), std::vector<std::string>{"Keep"});
  CTodoRecord kept(&saved);
  CTodoIterator(&saved).FindFirst(kept);
  EXPECT_EQ(kept.GetStatus(), 0);
}

TEST_F(TodoDocTest, TheImportTypeComesFromTheExtensionOrTheChosenEntryAndNeverFromNoEntry) {
  CFileTypeArray types(ePimToDo);
  types.SetArray("", "", 0);  // "To Do Archive (*.tda)" alone
  struct Case {
    const char* path;
    int filterIndex;
    bool archive;
  };
  const Case cases[] = {
      {"C:\\in\\list.tda", 1, true},  {"C:\\in\\list.TDA", 1, true},
      {"C:\\in\\list.txt", 1, true},  {"C:\\in\\list.tda", 2, false},  // an entry the list does not have
      {"C:\\in\\list.tda", 0, false},                                  // no entry at all
      {"C:\\in\\list.txt", 0, false},
  };
  for (const Case& c : cases) {
    const CFileType* type = CTodoDoc::ChosenImportType(types, c.path, c.filterIndex);
    EXPECT_EQ(type != nullptr && type->GetKind() == eFileTypeToDoArchive, c.archive)
        << c.path << " entry " << c.filterIndex;
  }
}

// Only To Do archives are imported: a template entry reads nothing and the dialog comes back; an
// archive's records reach the view (hint 102) and their count is reported.
TEST_F(TodoDocTest, ImportReadsToDoArchivesOnly) {
  WriteTodoTable({{"Mine"}});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  const char* archivePath = "C:\\Tuvo\\in\\old.tda";
  WriteTodoTable({{"Old one"}, {"Old two"}, {"Gone", FALSE, eStatusDeleted}}, archivePath);

  AnswerFileDialog("Import", archivePath);
  DialogScript::expect({"record(s) imported", nullptr, IDOK});
  doc.OnFileImport();
  EXPECT_EQ(Descriptions(doc.GetTodoTable()), (std::vector<std::string>{"Mine", "Old one", "Old two"}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"2 record(s) imported."});

  // The document's own file is never imported into itself, and a template of the data folder (a
  // file type of another kind) imports nothing: the dialog comes back each time.
  ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Tuvo\\in"));
  WriteBytes(Native("C:\\Tuvo\\in\\Form.TPT"), "a template");
  AnswerFileDialog("Import", kDataFile);
  AnswerFileDialog("Import", archivePath, 1);  // the template's entry
  AnswerFileDialog("Import", archivePath, 0, IDCANCEL);
  doc.OnFileImport();
  EXPECT_EQ(doc.GetTodoTable()->GetRecordCount(), 3);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TodoDocTest, AnAllRecordsExportGetsTheArchiveExtension) {
  struct Case {
    const char* given;
    const char* written;
  };
  const Case cases[] = {
      {"C:\\out\\list.txt", "C:\\out\\list.tda"},
      {"C:\\out\\list", "C:\\out\\list.tda"},
      {"C:\\out.d\\list", "C:\\out.d\\list.tda"},
      {"C:\\out\\list.v2.TDA", "C:\\out\\list.v2.tda"},
  };
  for (const Case& c : cases) EXPECT_STREQ(CTodoDoc::ArchiveExportPath(c.given), c.written) << c.given;
}

// With private records hidden the export says so first (dialog 4018) and leaves them out.
TEST_F(TodoDocTest, ExportOfAllRecordsLeavesHiddenPrivateRecordsOut) {
  WriteTodoTable({{"Open"}, {"Secret", TRUE}, {"Archived", FALSE, 0, TRUE}});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  host.options().SetShowingPrivate(FALSE);

  DialogScript::expect({"Exporting Non-Private Records Only", nullptr, IDCANCEL});
  doc.OnFileExport();
  EXPECT_EQ(host.receivedCount(WM_DESKTOP_BUSY), 2) << "the notice is bracketed";

  const char* out = "C:\\Tuvo\\out.d\\list.txt";
  fs::create_directories(Native(out).parent_path());
  DialogScript::expect({"Exporting Non-Private Records Only", nullptr, IDOK});
  AnswerFileDialog("Export", out);
  DialogScript::expect({"Export complete.", nullptr, IDOK});
  doc.OnFileExport();
  EXPECT_FALSE(fs::exists(Native(out)));
  CTodoTable written;
  ASSERT_EQ(OpenTable(&written, "C:\\Tuvo\\out.d\\list.tda"), 0);
  EXPECT_EQ(Descriptions(&written), std::vector<std::string>{"Open"});
}

// With private records masked, an export that includes one needs the user's password: a wrong one
// (three times) ends the command with nothing written; the right one writes every record.
TEST_F(TodoDocTest, ExportOfAMaskedPrivateRecordNeedsThePassword) {
  SetPassword("s3cret");
  WriteTodoTable({{"Open"}, {"Secret", TRUE}});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  host.options().SetShowingPrivate(TRUE);
  host.options().SetMaskingPrivate(TRUE);
  const char* out = "C:\\Tuvo\\exports\\list.tda";
  fs::create_directories(Native(out).parent_path());

  AnswerFileDialog("Export", out);
  for (int attempt = 0; attempt < 3; ++attempt) {
    AnswerPassword("wrong");
    DialogScript::expect({"The password is not correct", nullptr, IDOK});
  }
  doc.OnFileExport();
  EXPECT_FALSE(fs::exists(Native(out)));

  AnswerFileDialog("Export", out);
  AnswerPassword("s3cret");
  DialogScript::expect({"Export complete.", nullptr, IDOK});
  doc.OnFileExport();
  CTodoTable written;
  ASSERT_EQ(OpenTable(&written, out), 0);
  EXPECT_EQ(Descriptions(&written), (std::vector<std::string>{"Open", "Secret"}));

  // Without a private record nothing is asked.
  CTodoIterator records(doc.GetTodoTable());
  CTodoRecord record(doc.GetTodoTable());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    record.SetBool(eTodoPrivate, FALSE);
  AnswerFileDialog("Export", "C:\\Tuvo\\exports\\public.tda");
  DialogScript::expect({"Export complete.", nullptr, IDOK});
  doc.OnFileExport();
}

// Revert asks first; confirmed, it drops the changes in memory, reads the file again and gives the
// view its initial update.
TEST_F(TodoDocTest, RevertReadsTheFileAgainOnlyWhenConfirmed) {
  WriteTodoTable({{"Saved"}});
  ASSERT_TRUE(doc.OnOpenDocument(kDataFile));
  CTodoRecord added(doc.GetTodoTable());
  doc.GetTodoTable()->AppendRecord(&added);
  added.SetDescription("Unsaved");

  DialogScript::expect({"To Do", nullptr, IDCANCEL});
  doc.OnFileRevert();
  EXPECT_EQ(doc.GetTodoTable()->GetRecordCount(), 2);

  const DWORD generation = doc.GetTableGeneration();
  DialogScript::expect({"To Do", nullptr, IDOK});
  doc.OnFileRevert();
  EXPECT_EQ(Descriptions(doc.GetTodoTable()), std::vector<std::string>{"Saved"});
  EXPECT_NE(doc.GetTableGeneration(), generation);
  EXPECT_EQ(view.initialUpdates, 1);
  EXPECT_TRUE(host.IsWindowEnabled());
}

}  // namespace
