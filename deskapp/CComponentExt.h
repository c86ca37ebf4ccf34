// An extension component: a view of the extension host library (Exthub), made by the host's
// InitDLL and told its creator and page by SetExtensionInfo. It is brought up in steps: browser,
// page shown (after its dependencies), data loaded, first display.
#pragma once

#include <vector>

#include "deskapp/CComponent.h"
#include "deskapp/ExtensionRecord.h"

// What bringing an extension up answers.
constexpr int EXTENSION_UP = 0;
constexpr int EXTENSION_NO_BROWSER = 1;
constexpr int EXTENSION_NO_PAGE = 2;
constexpr int EXTENSION_NO_DATA = 3;

class CComponentExt : public CComponent {
  DECLARE_DYNAMIC(CComponentExt)

 public:
  CComponentExt(CComponentManager* manager, const ExtensionRecord& record, int slot);
  ~CComponentExt() override;

  void Load() override {}
  void Unload() override;
  BOOL LoadBitmaps(std::array<CBitmap, 4>& images) override;
  BOOL GetBarText(CString* out) override;
  BOOL GetMenuText(CString* out) override;
  BOOL IsReady() override { return m_pView != nullptr; }
  CView* GetView() override { return m_pView; }
  // TRUE when the document opened the user's data; FALSE (and reported) when it did not or the
  // page is not shown yet.
  BOOL LoadData(CUserMgr* users, CUser* user, int flag) override;
  // TRUE when saved, or when nothing was loaded that could be saved; a failed save is reported.
  BOOL SaveData(CUserMgr* users, CUser* user) override;
  BOOL InitialDisplay() override;

  // Loads the host library and makes the view; FALSE leaves nothing loaded.
  BOOL LoadExtension(const CString& hostLibrary, IDispatch* application);
  // EXTENSION_UP, EXTENSION_NO_BROWSER or EXTENSION_NO_PAGE.
  int ShowBrowser();
  // Browser, page, data and first display, as far as they are not done yet.
  int BringUp(CUserMgr* users, CUser* user);
  BOOL IsBrowserUp() const { return m_hBrowser && m_bPageShown; }
  BOOL IsFullyUp() const { return IsBrowserUp() && m_bDataLoaded && m_bFirstDisplayDone; }
  // Brought up by Reload All: load time 2, or already brought up once.
  BOOL LoadsWithReload() const { return m_record.loadTime == 2 || IsBrowserUp(); }
  IDispatch* GetObjectModel();
  BOOL DisplayPreferences();
  BOOL QueryPreferencesCommand();
  // A missing export or an exception passes.
  BOOL CheckDataFile(int repair, int* count, CString* message);
  BOOL GetDependencies(std::vector<DWORD>& out) const;
  // "user\npath\n": the user's name and the data file (empty unless file and folder are set).
  CString DocumentText(CUserMgr* users, CUser* user);

  ExtensionRecord m_record;
  HINSTANCE m_hModule = nullptr;
  CDocTemplate* m_pTemplate = nullptr;
  CView* m_pView = nullptr;
  CDocument* m_pDocument = nullptr;
  HANDLE m_hBrowser = nullptr;
  BOOL m_bPageShown = FALSE;
  BOOL m_bDataLoaded = FALSE;
  BOOL m_bFirstDisplayDone = FALSE;
  IDispatch* m_pObjectModel = nullptr;
  std::vector<CComponentExt*> m_dependencies;  // not owned; null for one that was not made

 private:
  FARPROC GetExport(const char* name) const;
  void ReportDataFailure(UINT message);
};
