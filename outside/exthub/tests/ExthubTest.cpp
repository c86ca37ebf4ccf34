#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/exthub/ExthubTypes.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "platform/base/Launcher.h"
#include "platform/base/Modules.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

constexpr DWORD kCreator = 0x4E657773;  // 'News'
constexpr const char* kPage = "https://news.example.org/today.html";

// The extension host loaded as the desktop loads it: by its Windows name, exports by name, the
// test host's frame as the main window.
class ExthubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skarn::Launcher::setRecording(true);
    skarn::Launcher::clearRecorded();
    m_library = LoadLibrary("Exthub.dll");
    ASSERT_NE(nullptr, m_library);
    auto init = reinterpret_cast<PFN_EXTHUB_INITDLL>(GetProcAddress(m_library, "InitDLL"));
    ASSERT_NE(nullptr, init);
    ASSERT_TRUE(init(&m_template, &m_host, 0xE900 + 3));
    ASSERT_NE(nullptr, m_template);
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
    if (m_document && m_view) {
      m_document->RemoveView(m_view);
      m_view->DestroyWindow();
    }
    delete m_template;
    if (m_library) {
      if (auto term = get<PFN_EXTHUB_TERMDLL>("TermDLL")) term();
      FreeLibrary(m_library);
    }
    skarn::Launcher::setRecording(false);
  }

  template <typename F>
  F get(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(m_library, name));
  }

  void setInfo(const char* page) {
    auto set = get<PFN_EXTHUB_SETEXTENSIONINFO>("SetExtensionInfo");
    ASSERT_NE(nullptr, set);
    set(m_document, m_view, kCreator, page, nullptr);
  }

  skarn::testing::TestHost m_host;
  HMODULE m_library = nullptr;
  CDocTemplate* m_template = nullptr;
  CDocument* m_document = nullptr;
  CView* m_view = nullptr;
};

TEST_F(ExthubTest, OneDocumentAndAComponentViewTakingTheUserAndPathText) {
  EXPECT_NE(nullptr, dynamic_cast<CTuvoUICompView*>(m_view));
  EXPECT_TRUE(m_document->OnOpenDocument("Ann Smith\nC:\\Tuvo\\AnnS\\News\\news.dat\n"));
  EXPECT_TRUE(m_document->OnOpenDocument("Ann Smith\n\n"));  // no data file
  EXPECT_TRUE(m_document->OnSaveDocument("Ann Smith\nC:\\Tuvo\\AnnS\\News\\news.dat\n"));
  for (const char* bad : {"", "Ann Smith", "Ann Smith\nC:\\x", "a\nb\nc\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(m_document->OnOpenDocument(bad));
  }
}

TEST_F(ExthubTest, TheViewAnswersTheDesktopsMessagesAndStatusQuery) {
  setInfo(kPage);
  EXPECT_EQ(LRESULT(kCreator), m_view->SendMessage(WM_EXTHUB_FORWARD, 0, 0));
  EXPECT_EQ(0, m_view->SendMessage(WM_EXTHUB_COMMANDHELP, 0, 0xE123));  // the desktop's own help
  EXPECT_EQ(0, m_view->SendMessage(WM_EXTHUB_HELPHITTEST, 0, MAKELPARAM(10, 10)));

  EXTHUB_STATUS_TEXT_QUERY foreign;
  foreign.nCommandID = 0xE123;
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
  EXPECT_FALSE(display(m_view, kCreator, 1));  // no browser yet
  EXPECT_EQ(nullptr, create(nullptr, kCreator));
  EXPECT_NE(nullptr, create(m_view, kCreator));
  EXPECT_TRUE(display(m_view, kCreator, 1));
  ASSERT_EQ(1u, skarn::Launcher::recorded().size());
  EXPECT_EQ((skarn::Launcher::Launch{"xdg-open", {kPage}}), skarn::Launcher::recorded()[0]);

  // Help for the view's own command opens the page again.
  EXPECT_EQ(1, m_view->SendMessage(WM_EXTHUB_COMMANDHELP, 0, ID_EXTHUB_OPEN_PAGE));
  EXPECT_EQ(2u, skarn::Launcher::recorded().size());

  setInfo("");
  EXPECT_FALSE(display(m_view, kCreator, 1));  // no page
  EXPECT_EQ(2u, skarn::Launcher::recorded().size());
}

TEST_F(ExthubTest, ObjectModelPreferencesAndDataCheckGiveTheCallersDefaults) {
  IDispatch* model = reinterpret_cast<IDispatch*>(1);
  EXPECT_FALSE(get<PFN_EXTHUB_GETOBJECTMODEL>("GetObjectModel")(m_document, m_view, &model));
  EXPECT_EQ(nullptr, model);
  EXPECT_FALSE(get<PFN_EXTHUB_PREFS>("OnUpdatePrefsDialog")(m_view, kCreator));
  EXPECT_FALSE(get<PFN_EXTHUB_PREFS>("DisplayPrefsDialog")(m_view, kCreator));
  int count = 7;
  CString message = "old";
  EXPECT_TRUE(get<PFN_EXTHUB_CHECKDATFILE>("CheckDatFileConsistency")(m_view, 1, &count, &message));
  EXPECT_EQ(0, count);
  EXPECT_TRUE(message.IsEmpty());
}

}  // namespace
