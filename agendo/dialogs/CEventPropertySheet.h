// The sheet in which the user creates or changes one Date Book event: the General, Repeat and
// Note pages, with a column of its own to their right (OK, Cancel, Help, the category controls and
// Private). It writes no record: on OK it checks the input and rewrites the event's pending
// category list; the caller writes the record from the pages.
#pragma once

#include <functional>
#include <memory>

#include "agendo/data/DateDialogServices.h"
#include "agendo/dialogs/PageGeneral.h"
#include "agendo/dialogs/PageNote.h"
#include "agendo/dialogs/PageRepeat.h"
#include "outside/tuvoui/CCategoryCheckListBox.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoPropertySheet.h"

class CDbCatMgr;

class CEventPropertySheet : public CTuvoPropertySheet, public IEventPropertySheet {
  DECLARE_DYNAMIC(CEventPropertySheet)

 public:
  // date: a time on the day a new event (mode 0) gets. startPage: 1 General with the alarm
  // focused, 2 Note, 3 Repeat, 4 General with Private focused, anything else General with the
  // description focused.
  CEventPropertySheet(CDateTable* table, DWORD category, const CString& caption, CDateEvent* event, int mode,
                      __int64 date, int startPage, CWnd* parent);

  // The module's views hold off reloading their events while a sheet is open.
  INT_PTR DoModal() override;
  void PresetDescription(const CString& text) override { m_general.m_strDescription = text; }
  void SetTableSource(std::function<CDateTable*()> source) override { m_tableSource = std::move(source); }
  BOOL OnInitDialog() override;

  // IEventPropertySheet
  BOOL GetPrivate() const override { return m_bPrivate; }
  BOOL CategoriesEdited() const override { return m_bCategoriesEdited; }
  __int64 GetStartTime() const override { return m_general.GetStartTime(); }
  __int64 GetEndTime() const override { return m_general.GetEndTime(); }
  bool GetShownClockTimes(int* startMinutes, int* endMinutes) const override {
    return m_general.GetShownClockTimes(startMinutes, endMinutes);
  }
  void GetTimeZone(CString* out) const override { *out = m_general.GetTimeZone(); }
  BOOL GetUntimed() const override { return m_general.m_nUntimed != 0; }
  BOOL GetAlarm() const override { return m_general.m_bAlarm; }
  int GetAlarmUnit() const override { return m_general.GetAlarmUnit(); }
  int GetAlarmAdvance() const override { return m_general.m_nAlarmAdvance; }
  CString GetDescription() const override { return m_general.m_strDescription; }
  CString GetLocation() const override { return m_general.m_strLocation; }
  BOOL IsGeneralModified() const override { return m_general.IsModified(); }
  CString GetNote() const override { return m_note.GetNote(); }
  BOOL IsNoteModified() const override { return m_note.IsModified(); }
  int GetRepeatKind() const override { return m_repeat.m_nKind; }
  int GetRepeatInterval() const override { return m_repeat.m_nInterval; }
  __int64 GetRepeatEndDate() const override { return m_repeat.m_endDate; }
  BYTE GetRepeatDayMask() const override { return m_repeat.m_dayMask; }
  BOOL IsRepeatModified() const override { return m_repeat.IsModified(); }
  BOOL IsEndDateModified() const override { return m_repeat.IsEndDateModified(); }
  BOOL IsRepeatTypeModified() const override { return m_repeat.IsRepeatTypeModified(); }

  PageGeneral& General() { return m_general; }
  PageRepeat& Repeat() { return m_repeat; }
  PageNote& Note() { return m_note; }
  bool IsMultiCategory() const { return m_bMultiCategory; }

  // The OK checks; FALSE keeps the sheet open on the page that needs mending.
  BOOL ValidateAndStore();

 protected:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnOK();
  afx_msg void OnNewButton() {}
  afx_msg void OnCategorySelEndOk();
  afx_msg void OnEditCategories();
  afx_msg void OnCategoryListMode();
  afx_msg LRESULT OnStartDateChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRepeatKindChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimeChange();
  DECLARE_MESSAGE_MAP()

 private:
  void layOutColumn();
  void bindCategories();
  std::vector<int> checkedCategories() const;
  void runCategoryManager(int helpId);
  void showMessage(UINT id);

  CDateTable* m_pTable;
  std::function<CDateTable*()> m_tableSource;
  CDbCatMgr* m_pCatMgr = nullptr;
  CDateEvent* m_pEvent;
  bool m_bMultiCategory;
  int m_nCategory;
  BOOL m_bPrivate = FALSE;
  BOOL m_bCategoriesEdited = FALSE;
  int m_nStartPage;
  PageGeneral m_general;
  PageRepeat m_repeat;
  PageNote m_note;
  CCategoryCombo m_categoryCombo;
  CCategoryCheckListBox m_categoryList;
  CButton m_listModeRadio;
  std::vector<std::unique_ptr<CWnd>> m_columnControls;
  HICON m_hIcon = nullptr;  // the sheet's icon (6830), the module's shared icon
};
