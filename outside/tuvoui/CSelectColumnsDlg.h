// The column choice of a CTuvoUIListViewCtrl: a check list of the defined columns by name.
// Columns that may not be hidden stay checked.
#pragma once

#include <utility>
#include <vector>

#include "platform/mfc/MFC.h"

class CTuvoUIListViewCtrl;

class CSelectColumnsDlg : public CDialog {
 public:
  explicit CSelectColumnsDlg(CTuvoUIListViewCtrl* list);

  // After OK: (column id, shown) for every defined column, in definition order.
  const std::vector<std::pair<int, bool>>& choices() const { return m_choices; }

  static constexpr UINT IDC_COLUMN_LIST = 100;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnCheckChange();
  DECLARE_MESSAGE_MAP()

 private:
  CTuvoUIListViewCtrl* m_list;
  CCheckListBox m_checks;
  std::vector<std::pair<int, bool>> m_choices;
};
