// The Find dialog's results: an owner-drawn list whose items each own a CGlobalFindInfo (the hit's
// component slot, item id and two texts), drawn in three columns: the component's name, the first
// text and, right-aligned, the second text. While the list exists the desktop counts one more
// modal activity (WM_DESKTOP_BUSY to the main window when it is attached and when it goes).
#pragma once

#include <functional>
#include <memory>

#include "outside/tuvoui/CGlobalFindInfo.h"
#include "platform/mfc/MFC.h"

class CFindResultList : public CListBox {
 public:
  // The name of a component slot (column 1).
  using SlotName = std::function<CString(int slot)>;

  ~CFindResultList() override;

  // Takes over the dialog's list box control and tells `busyWindow` (the main window).
  BOOL Attach(CWnd* dialog, UINT id, HWND busyWindow, SlotName slotName);
  // Adds a copy of the hit; FALSE when the list refused it (nothing is kept then).
  BOOL AddHit(const CGlobalFindInfo& hit);
  const CGlobalFindInfo* GetHit(int index) const;
  // Removes every item and frees its hit.
  void RemoveAll();

  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void TellBusy(WPARAM entering);

  HWND m_hBusyWindow = nullptr;
  BOOL m_bBusy = FALSE;
  SlotName m_slotName;
};
