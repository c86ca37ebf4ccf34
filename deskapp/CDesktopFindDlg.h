// The desktop's Find dialog (template 20155): searches a text in every component that can search
// (the shown one first, then the other module libraries in order, then, when "Search Extensions" is
// checked, the extensions, each brought up first) through the views' find protocol, lists the hits
// and, on Go To, closes with OK and the chosen hit. The settings are remembered in the profile
// ("Preferences" "MatchCase", "MatchWholeWords", "SearchExtensions") and the text for the process.
#pragma once

#include <functional>

#include "deskapp/CFindResultList.h"
#include "outside/tuvoui/CGlobalFindInfo.h"
#include "platform/mfc/MFC.h"

class CComponent;
class CComponentManager;

class CDesktopFindDlg : public CDialog {
 public:
  // Brings an extension component up (with the "Loading:" progress display); FALSE skips it.
  using BringUp = std::function<BOOL(CComponent*)>;

  CDesktopFindDlg(CComponentManager& components, CComponent* shown, BringUp bringUp, CWnd* parent = nullptr);

  // The last search text of this process (empty at start).
  static CString s_strLastFindText;

  // The chosen hit after OK (slot -1: none).
  CGlobalFindInfo m_chosen;
  BOOL m_bMatchCase = FALSE;
  CString m_strFindText;
  BOOL m_bWholeWord = FALSE;
  BOOL m_bSearchExtensions = TRUE;

  CFindResultList& GetResults() { return m_results; }
  // The dialog shows only its upper part while there are no results.
  BOOL IsCollapsed() const;

 protected:
  BOOL OnInitDialog() override;
  // Enter: Find while Find is the default button, else Go To (a beep when there is nothing to go to).
  void OnOK() override;
  afx_msg void OnFind();
  afx_msg void OnGoTo();
  afx_msg void OnTextChanged();
  afx_msg void OnResultSelected();
  afx_msg void OnResultsFocused();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadControls();
  void UpdateButtons();
  void SetDefaultButton(UINT id);
  void Collapse();
  void Expand();
  // Runs the find protocol on the component's view; every hit goes to the list with its slot.
  void SearchComponent(CComponent* component);
  CString NameOfSlot(int slot) const;

  CComponentManager& m_components;
  CComponent* m_pShown;
  BringUp m_bringUp;
  CFindResultList m_results;
  CRect m_fullRect;
};
