/*
 * Drives the extension host through its exports as the desktop does. Each test loads the library,
 * takes the template, document and view that InitDLL makes, then calls exports, sends messages and
 * scripts dialogs. It checks what the view, its object model, the data file and the recorded
 * launches show. Launches are recorded rather than run, and the data file lies under the test
 * home's drive C.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/exthub/ExthubTypes.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "platform/base/Launcher.h"
#include "platform/base/Modules.h"
#include "platform/com/Atl.h"
#include "platform/com/Bstr.h"
#include "platform/ui/Dialogs.h"
#include "testing/AutomationCalls.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

constexpr DWORD kCreator = 0x4E657773;  // 'News'
constexpr const char* kPage = "https://news.example.org/today.html";

// The extension host loaded as the desktop loads it: by its Windows name, exports by name, the
// test host's frame as the main window.
class ExthubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording is on before anything can open a page, so each launch lands in Launcher::recorded
    // instead of starting a browser.
    skarn::Launcher::setRecording(true);
    skarn::Launcher::clearRecorded();
    m_library = LoadLibrary("Exthub.dll");
    ASSERT_NE(nullptr, m_library);
    auto init = reinterpret_cast<PFN_EXTHUB_INITDLL>(GetProcAddress(m_library, "InitDLL"));
    ASSERT_NE(nullptr, init);
    // 0xE900 + 3 is the child id the view must take; the last check of SetUp reads it back with
    // GetDlgCtrlID.
    ASSERT_TRUE(init(&m_template, &m_host, 0xE900 + 3));
    ASSERT_NE(nullptr, m_template);
    // The template holds exactly one document with one view, and both are taken from it as the
    // desktop would take them.
    POSITION docPos = m_template->GetFirstDocPosition();
    ASSERT_NE(nullptr, docPos);
    m_document = m_template->GetNextDoc(docPos);
    EXPECT_EQ(nullptr, docPos);  // one document
    POSITION viewPos = m_document->GetFirstViewPosition();
    ASSERT_NE(nullptr, viewPos);
    m_view = m_document->GetNextView(viewPos);
    EXPECT_EQ(nullptr, viewPos);  // one view
    EXPECT_EQ(UINT(0xE900 + 3), UINT(m_view->GetDlgCtrlID()));
  }

  void TearDown() override {
    // The view leaves the document before its window goes, and the template, which holds the
    // document, is deleted after; a test that destroys the view itself nulls m_view to skip this.
    if (m_document && m_view) {
      m_document->RemoveView(m_view);
      m_view->DestroyWindow();
    }
    delete m_template;
    if (m_library) {
      // TermDLL runs before FreeLibrary, while the library is still loaded.
      if (auto term = get<PFN_EXTHUB_TERMDLL>("TermDLL")) term();
      FreeLibrary(m_library);
    }
    skarn::Launcher::setRecording(false);
  }

  template <typename F>
  F get(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(m_library, name));
  }

  // Tests that need a creator or a page call this first; the object-model argument is passed as
  // nullptr.
  void setInfo(const char* page) {
    auto set = get<PFN_EXTHUB_SETEXTENSIONINFO>("SetExtensionInfo");
    ASSERT_NE(nullptr, set);
    set(m_document, m_view, kCreator, page, nullptr);
  }

  // The page the extension shows, as its object model tells it.
  std::string pageShown();

  skarn::testing::TestHost m_host;
  HMODULE m_library = nullptr;
  CDocTemplate* m_template = nullptr;
  CDocument* m_document = nullptr;
  CView* m_view = nullptr;
};

TEST_F(ExthubTest, OneDocumentAndAComponentViewTakingTheUserAndPathText) {
  EXPECT_NE(nullptr, dynamic_cast<CTuvoUICompView*>(m_view));
  // The document's open and save take text, not a file name: a user line and a data-file line,
  // each ending in a newline; an empty second line means no data file.
  EXPECT_TRUE(m_document->OnOpenDocument("Ann Smith\nC:\\Tuvo\\AnnS\\News\\news.dat\n"));
  EXPECT_TRUE(m_document->OnOpenDocument("Ann Smith\n\n"));  // no data file
  EXPECT_TRUE(m_document->OnSaveDocument("Ann Smith\nC:\\Tuvo\\AnnS\\News\\news.dat\n"));
  // Empty text, a single line, a data line without its final newline and three lines are each
  // refused.
  for (const char* bad : {"", "Ann Smith", "Ann Smith\nC:\\x", "a\nb\nc\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(m_document->OnOpenDocument(bad));
  }
}

TEST_F(ExthubTest, TheViewAnswersTheDesktopsMessagesAndStatusQuery) {
  setInfo(kPage);
  // The forward message answers with the creator id given by setInfo.
  EXPECT_EQ(LRESULT(kCreator), m_view->SendMessage(WM_EXTHUB_FORWARD, 0, 0));
  // Help for a command that is not the view's own returns 0, leaving the request to the desktop.
  EXPECT_EQ(0, m_view->SendMessage(WM_EXTHUB_COMMANDHELP, 0, 0xE123));  // the desktop's own help
  EXPECT_EQ(0, m_view->SendMessage(WM_EXTHUB_HELPHITTEST, 0, MAKELPARAM(10, 10)));

  EXTHUB_STATUS_TEXT_QUERY foreign;
  foreign.nCommandID = 0xE123;
  // The query travels as the hint's CObject pointer; a foreign command's query must stay
  // unanswered so that another view may answer it.
  m_document->UpdateAllViews(nullptr, EXTHUB_HINT_STATUS_TEXT_QUERY, reinterpret_cast<CObject*>(&foreign));
  EXPECT_FALSE(foreign.bAnswered);
  EXTHUB_STATUS_TEXT_QUERY own;
  own.nCommandID = ID_EXTHUB_OPEN_PAGE;
  m_document->UpdateAllViews(nullptr, EXTHUB_HINT_STATUS_TEXT_QUERY, reinterpret_cast<CObject*>(&own));
  EXPECT_TRUE(own.bAnswered);
  EXPECT_NE("", std::string(own.strText.GetString()));
}

TEST_F(ExthubTest, ThePageOpensInTheDesktopsBrowserThroughTheLauncher) {
  auto create = get<PFN_EXTHUB_CREATEWEBBROWSER>("CreateWebBrowser");
  auto display = get<PFN_EXTHUB_DISPLAYHTMLPAGE>("DisplayHtmlPage");
  ASSERT_TRUE(create && display);
  setInfo(kPage);
  // DisplayHtmlPage fails until CreateWebBrowser has given the view a browser, and a null view
  // gets no browser.
  EXPECT_FALSE(display(m_view, kCreator, 1));  // no browser yet
  EXPECT_EQ(nullptr, create(nullptr, kCreator));
  EXPECT_NE(nullptr, create(m_view, kCreator));
  EXPECT_TRUE(display(m_view, kCreator, 1));
  ASSERT_EQ(1u, skarn::Launcher::recorded().size());
  // The page goes to the launcher as the single argument of xdg-open, and it is the only launch so
  // far.
  EXPECT_EQ((skarn::Launcher::Launch{"xdg-open", {kPage}}), skarn::Launcher::recorded()[0]);

  // Help for the view's own command opens the page again.
  EXPECT_EQ(1, m_view->SendMessage(WM_EXTHUB_COMMANDHELP, 0, ID_EXTHUB_OPEN_PAGE));
  // Command help for ID_EXTHUB_OPEN_PAGE returns 1 and launches a second time.
  EXPECT_EQ(2u, skarn::Launcher::recorded().size());

  // An empty page makes the next display fail without any launch.
  setInfo("");
  EXPECT_FALSE(display(m_view, kCreator, 1));  // no page
  EXPECT_EQ(2u, skarn::Launcher::recorded().size());
}

using skarn::testing::Answer;

Answer call(IDispatch* object, const char* name, WORD flags) {
  return skarn::testing::Call(object, name, flags);
}

std::string text(const CComVariant& value) {
  // A value that is not text becomes a marker, so a wrong type fails the comparison with a
  // readable message.
  return value.vt == VT_BSTR ? skarn::com::BstrToUtf8(value.bstrVal) : std::string("<not a text>");
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Missing folders are made first; binary mode keeps carriage returns exactly as written.
void writeFile(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

std::string ExthubTest::pageShown() {
  CComPtr<IDispatch> model;
  // A marker comes back when no model can be had, so the comparisons fail visibly.
  if (!get<PFN_EXTHUB_GETOBJECTMODEL>("GetObjectModel")(m_document, m_view, &model)) return "<no model>";
  return text(call(model, "Page", DISPATCH_PROPERTYGET).value);
}

// The extension's data file, as the desktop names it and where it lies.
constexpr const char* kDataPath = "C:\\Tuvo\\AnnS\\News\\news.dat";
// Where kDataPath lies on disk: the same folders under the test home's drive C.
std::filesystem::path dataFile() {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "AnnS" / "News" / "news.dat";
}

TEST_F(ExthubTest, TheObjectModelTellsTheExtensionAndOpensItsPage) {
  auto getModel = get<PFN_EXTHUB_GETOBJECTMODEL>("GetObjectModel");
  ASSERT_NE(nullptr, getModel);
  // A null out pointer is refused; for a missing view, *out still ends as null, shown by starting
  // it at a non-null value.
  EXPECT_FALSE(getModel(m_document, m_view, nullptr));
  IDispatch* none = reinterpret_cast<IDispatch*>(1);
  EXPECT_FALSE(getModel(m_document, nullptr, &none));  // not a view of this host
  EXPECT_EQ(nullptr, none);

  setInfo(kPage);
  ASSERT_TRUE(m_document->OnOpenDocument((std::string("Ann Smith\n") + kDataPath + "\n").c_str()));
  CComPtr<IDispatch> model, again;
  ASSERT_TRUE(getModel(m_document, m_view, &model));
  ASSERT_TRUE(getModel(m_document, m_view, &again));
  EXPECT_EQ(model.p, again.p);  // the caller may cache it: one object per extension

  Answer creator = call(model, "CreatorId", DISPATCH_PROPERTYGET);
  ASSERT_EQ(S_OK, creator.hr);
  EXPECT_EQ(LONG(kCreator), creator.value.lVal);
  EXPECT_EQ(kPage, text(call(model, "Page", DISPATCH_PROPERTYGET).value));
  EXPECT_EQ(kDataPath, text(call(model, "DataFile", DISPATCH_PROPERTYGET).value));

  // Before a browser exists OpenPage still succeeds; only its result says that the page was not
  // opened.
  Answer early = call(model, "OpenPage", DISPATCH_METHOD);  // no browser yet
  ASSERT_EQ(S_OK, early.hr);
  EXPECT_EQ(VARIANT_FALSE, early.value.boolVal);
  ASSERT_NE(nullptr, get<PFN_EXTHUB_CREATEWEBBROWSER>("CreateWebBrowser")(m_view, kCreator));
  Answer opened = call(model, "OpenPage", DISPATCH_METHOD);
  ASSERT_EQ(S_OK, opened.hr);
  EXPECT_EQ(VARIANT_TRUE, opened.value.boolVal);
  ASSERT_EQ(1u, skarn::Launcher::recorded().size());
  EXPECT_EQ((skarn::Launcher::Launch{"xdg-open", {kPage}}), skarn::Launcher::recorded()[0]);

  // A script holding the object after the extension is gone gets an error, not a dead view.
  m_document->RemoveView(m_view);
  // The model still holds its object; destroying the view leaves it answering
  // CO_E_OBJNOTCONNECTED, and m_view is cleared so TearDown does not destroy the view twice.
  m_view->DestroyWindow();
  m_view = nullptr;
  EXPECT_EQ(CO_E_OBJNOTCONNECTED, call(model, "Page", DISPATCH_PROPERTYGET).hr);
  EXPECT_EQ(CO_E_OBJNOTCONNECTED, call(model, "OpenPage", DISPATCH_METHOD).hr);
}

TEST_F(ExthubTest, PreferencesChooseThePageAndLiveInTheDataFile) {
  auto update = get<PFN_EXTHUB_PREFS>("OnUpdatePrefsDialog");
  auto display = get<PFN_EXTHUB_PREFS>("DisplayPrefsDialog");
  ASSERT_TRUE(update && display);
  setInfo(kPage);
  // Without a data file there is nowhere to keep them: the command stays disabled.
  ASSERT_TRUE(m_document->OnOpenDocument("Ann Smith\n\n"));
  // Both exports refuse while the document has no data file, and a null view is refused too.
  EXPECT_FALSE(update(m_view, kCreator));
  EXPECT_FALSE(display(m_view, kCreator));
  EXPECT_FALSE(update(nullptr, kCreator));

  ASSERT_TRUE(m_document->OnOpenDocument((std::string("Ann Smith\n") + kDataPath + "\n").c_str()));
  // The data file's folder must exist for the preferences to be written; the file itself need not
  // exist.
  std::filesystem::create_directories(dataFile().parent_path());
  EXPECT_TRUE(update(m_view, kCreator));
  constexpr const char* kOther = "https://other.example.org/";
  // When a dialog titled Extension Preferences appears, the script fills the page box and presses
  // OK.
  skarn::DialogScript::expect(
      {"Extension Preferences", [&](HWND d) { ::SetDlgItemText(d, IDC_EXTHUB_PREFS_PAGE, kOther); }, IDOK});
  EXPECT_TRUE(display(m_view, kCreator));
  // Saving writes the single Page line, and the next display launches the chosen address.
  EXPECT_EQ(std::string("Page=") + kOther + "\n", fileText(dataFile()));
  ASSERT_NE(nullptr, get<PFN_EXTHUB_CREATEWEBBROWSER>("CreateWebBrowser")(m_view, kCreator));
  EXPECT_TRUE(get<PFN_EXTHUB_DISPLAYHTMLPAGE>("DisplayHtmlPage")(m_view, kCreator, 1));
  ASSERT_EQ(1u, skarn::Launcher::recorded().size());
  EXPECT_EQ((skarn::Launcher::Launch{"xdg-open", {kOther}}), skarn::Launcher::recorded()[0]);

  // Cancel keeps what was chosen; the next opening of the document reads it back.
  skarn::DialogScript::expect(
      {"Extension Preferences", [](HWND d) { ::SetDlgItemText(d, IDC_EXTHUB_PREFS_PAGE, "x"); }, IDCANCEL});
  // Cancel returns FALSE and leaves the file with the earlier choice.
  EXPECT_FALSE(display(m_view, kCreator));
  EXPECT_EQ(std::string("Page=") + kOther + "\n", fileText(dataFile()));
  // Reopening without a data file falls back to the extension's own page; reopening with it reads
  // the choice back.
  ASSERT_TRUE(m_document->OnOpenDocument("Ann Smith\n\n"));
  EXPECT_EQ(kPage, pageShown());
  ASSERT_TRUE(m_document->OnOpenDocument((std::string("Ann Smith\n") + kDataPath + "\n").c_str()));
  EXPECT_EQ(kOther, pageShown());

  // An empty choice goes back to the extension's own page.
  skarn::DialogScript::expect(
      {"Extension Preferences", [](HWND d) { ::SetDlgItemText(d, IDC_EXTHUB_PREFS_PAGE, "  "); }, IDOK});
  // A box holding only spaces counts as empty, so the extension's own page is shown again.
  EXPECT_TRUE(display(m_view, kCreator));
  EXPECT_EQ(kPage, pageShown());
  // Every scripted dialog was met.
  EXPECT_EQ(0u, skarn::DialogScript::pending());
}

TEST_F(ExthubTest, APreferenceThatCannotBeSavedIsReportedAndNotKept) {
  setInfo(kPage);
  // The data file's folder does not exist, so the file cannot be written.
  ASSERT_TRUE(m_document->OnOpenDocument("Ann Smith\nC:\\Missing\\news.dat\n"));
  // Drops message boxes recorded earlier, so the count below sees only this test's.
  skarn::DialogScript::takeMessageBoxes();
  skarn::DialogScript::expect(
      {"Extension Preferences",
       [](HWND d) { ::SetDlgItemText(d, IDC_EXTHUB_PREFS_PAGE, "https://x.example/"); }, IDOK});
  // The failure message box is expected after the dialog closes with OK.
  skarn::DialogScript::expect({"The preferences could not be saved", nullptr, IDOK});
  // The export returns FALSE after exactly one message box, and the page shown stays unchanged.
  EXPECT_FALSE(get<PFN_EXTHUB_PREFS>("DisplayPrefsDialog")(m_view, kCreator));
  EXPECT_EQ(1u, skarn::DialogScript::takeMessageBoxes().size());
  EXPECT_EQ(kPage, pageShown());
}

TEST_F(ExthubTest, TheDataCheckCountsDamagedLinesAndRepairKeepsTheGoodOnes) {
  auto check = get<PFN_EXTHUB_CHECKDATFILE>("CheckDatFileConsistency");
  ASSERT_NE(nullptr, check);
  const std::string open = std::string("Ann Smith\n") + kDataPath + "\n";
  // 70 KiB, which is over the 64 KiB limit of ExthubPrefsFile::kMaxBytes.
  const std::string tooLarge(70 * 1024, 'x');
  enum class Kind { Missing, Text, Folder };
  // Damaged, checked only: Junk, Color=red and the second Page line make 3, and the file is
  // untouched. Repaired: Junk and the second Page line make 2, and only the first Page line
  // remains. A control byte leaves an empty file. A file that is too large, or a folder, counts 1
  // and stays as it was.
  const struct {
    const char* name;
    Kind kind;
    std::string content;
    int repair;
    BOOL result;
    int count;
    std::string after;  // the file's text after the check
  } cases[] = {
      {"missing", Kind::Missing, "", 1, TRUE, 0, ""},
      {"sound", Kind::Text, "Page=https://a.example/\r\n", 1, TRUE, 0, "Page=https://a.example/\r\n"},
      {"empty", Kind::Text, "", 1, TRUE, 0, ""},
      {"damaged, checked only", Kind::Text,
       "Page=https://a.example/\nJunk\nColor=red\nPage=https://b.example/\n", 0, FALSE, 3,
       "Page=https://a.example/\nJunk\nColor=red\nPage=https://b.example/\n"},
      {"damaged, repaired", Kind::Text, "Junk\nPage=https://a.example/\nPage=https://b.example/\n", 1, FALSE,
       2, "Page=https://a.example/\n"},
      {"control bytes", Kind::Text, std::string("Page=a\x01z\n", 9), 1, FALSE, 1, ""},
      {"too large to be ours", Kind::Text, tooLarge, 1, FALSE, 1, tooLarge},
      {"a folder", Kind::Folder, "", 1, FALSE, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with nothing at the data path and reopens the document, so no case sees
    // another's file.
    std::filesystem::remove_all(dataFile());
    if (c.kind == Kind::Text) writeFile(dataFile(), c.content);
    if (c.kind == Kind::Folder) std::filesystem::create_directories(dataFile());
    ASSERT_TRUE(m_document->OnOpenDocument(open.c_str()));
    // Count and message start with values that the check must overwrite, so every case shows that
    // both are set.
    int count = 7;
    CString message = "old";
    EXPECT_EQ(c.result, check(m_view, c.repair, &count, &message));
    EXPECT_EQ(c.count, count);
    // The message is empty exactly when the check passes, and on failure it names the data file as
    // the document was given it.
    EXPECT_EQ(c.result == TRUE, message.IsEmpty());
    if (!c.result) {
      EXPECT_NE(std::string::npos, std::string(message.GetString()).find(kDataPath));
    }
    if (c.kind == Kind::Text) {
      EXPECT_EQ(c.after, fileText(dataFile()));
    } else if (c.kind == Kind::Folder) {
      EXPECT_TRUE(std::filesystem::is_directory(dataFile()));
    }
  }
  // Leaves no data file for what follows.
  std::filesystem::remove_all(dataFile());

  // A repaired file's usable preference is what the extension shows from then on.
  setInfo(kPage);
  // A usable Page line followed by a junk line.
  writeFile(dataFile(), "Page=https://kept.example/\nJunk\n");
  ASSERT_TRUE(m_document->OnOpenDocument(open.c_str()));
  int count = 0;
  CString message;
  // The repair reports the damage, the page it kept is what the model shows, and a second check
  // finds the file sound.
  EXPECT_FALSE(check(m_view, 1, &count, &message));
  EXPECT_EQ("https://kept.example/", pageShown());
  EXPECT_TRUE(check(m_view, 1, &count, &message));

  // Without a data file, or for a view of another kind, there is nothing to check.
  ASSERT_TRUE(m_document->OnOpenDocument("Ann Smith\n\n"));
  // Values that the check must clear.
  count = 7;
  message = "old";
  EXPECT_TRUE(check(m_view, 1, &count, &message));
  EXPECT_EQ(0, count);
  EXPECT_TRUE(message.IsEmpty());
  // A null view with null count and message passes without writing through them.
  EXPECT_TRUE(check(nullptr, 1, nullptr, nullptr));
}

}  // namespace
