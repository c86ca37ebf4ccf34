// The frame that hosts the add-ins: it starts them with the desktop's application object, shows
// their commands on the add-in toolbar and in the "&Addins" menu, enables and runs them, gives their
// status and tool-tip texts and adds them to the context menus modules build. The main frame derives
// from it.
#pragma once

#include <functional>

#include "deskapp/CAddinManagerCore.h"
#include "platform/mfc/MFC.h"

class CComponent;

class CAddinFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CAddinFrameWnd)

 public:
  CAddinFrameWnd() = default;
  ~CAddinFrameWnd() override;

  // Makes the application object handed to the add-ins (one reference for the caller); without a
  // factory the add-ins get none.
  using ApplicationFactory = std::function<IDispatch*()>;
  void SetApplicationFactory(ApplicationFactory factory) { m_applicationFactory = std::move(factory); }
  void SetAddinSources(const AddinSources& sources) { m_addinManager.SetSources(sources); }

  // Creates the application object, loads the add-ins and builds the toolbar and the menu.
  void StartAddins();
  // Unloads the add-ins, releases the application object and removes the toolbar and the menu.
  void TearDownAddins();
  BOOL RunAddinCommand(UINT id);

  CAddinManagerCore& GetAddinManager() { return m_addinManager; }
  CToolBar& GetAddinToolBar() { return m_wndAddinBar; }
  HMENU GetAddinsMenu() const { return m_hAddinsMenu; }
  BOOL IsAddinCommandRunning() const { return m_bAddinCommandRunning; }
  // Whether the command is enabled for the active component.
  BOOL IsAddinCommandEnabled(UINT id);

  void GetMessageString(UINT nID, CString& rMessage) const override;

 protected:
  // The component whose view is active (none: every add-in command is disabled).
  virtual CComponent* GetAddinActiveComponent() const { return nullptr; }
  // Hint to every view of every module document: an add-in command starts (23456) or ended (23457).
  virtual void BroadcastAddinHint(LPARAM hint);
  virtual void EndStatusProgress() {}
  // Where the add-in toolbar goes once it has its buttons (here: docked at the top), and the
  // moment before it is destroyed.
  virtual void PlaceAddinToolBar(int buttonCount);
  virtual void RemovingAddinToolBar() {}
  virtual void ShowAddinToolBar(BOOL show);
  // The command whose prompt the status bar shows (0 when it shows none, or the idle text): what
  // help is asked for.
  UINT GetPromptCommand() const { return m_nPromptCommand; }

  afx_msg void OnAddinCommand(UINT id);
  afx_msg void OnUpdateAddinCommand(CCmdUI* pCmdUI);
  afx_msg void OnToggleAddinBar();
  afx_msg void OnUpdateToggleAddinBar(CCmdUI* pCmdUI);
  afx_msg BOOL OnAddinToolTip(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnAddinMenu(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddinCommandMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddinHelp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunAddinCommand(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSetPrompt(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopPrompt(WPARAM wParam, LPARAM lParam);
  afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  DECLARE_MESSAGE_MAP()

 private:
  void BuildAddinToolBar();
  void BuildAddinsMenu();
  BOOL AddToolBarButton(const CAddinCommand& command);
  void RemoveAddinsMenu();

  UINT m_nPromptCommand = 0;
  CToolBar m_wndAddinBar;
  HMENU m_hAddinsMenu = nullptr;
  CAddinManagerCore m_addinManager;
  CComPtr<IDispatch> m_application;
  ApplicationFactory m_applicationFactory;
  BOOL m_bAddinCommandRunning = FALSE;
};

// What a module's WM_DESKTOP_ADDIN_MENU request points at: the host reads the menu and whether
// something is selected.
struct DESKTOP_ADDIN_MENU_REQUEST {
  DWORD reserved1;
  DWORD reserved2;
  HMENU menu;
  DWORD selected;  // non-zero: something is selected
};
