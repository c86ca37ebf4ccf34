// "Specify Import Fields": the application's fields on the left, the columns of one data record on
// the right. The user drags field names to line each field up with the column that feeds it, ticks
// or clears fields, scans through the records, chooses the source character set and resets the
// order; OK imports the records into the table. The order is remembered per user and application
// ("<user id>_ImportOrder" in "Address Book" or "Memo Pad"; FieldOrder.h has its form).
//
// CSubImpFlds edits an order string only and imports nothing.
#pragma once

#include <memory>

#include "outside/vdcmn50/CBaseDialog.h"
#include "xferkit/CArrowButton.h"
#include "xferkit/CFieldList.h"
#include "xferkit/CGetImportFields.h"

class CAddressTable;
class CMemoTable;
class CBaseTable;

class CImpFlds : public CBaseDialog {
 public:
  // Each reads the data file; result receives the reader's result (IMP_CANNOT_OPEN, IMP_BAD_DATA or
  // IMP_NOT_SUPPORTED when it cannot be read: the caller then does not show the dialog).
  CImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CAddressTable* table,
           int category, ImpError& result);
  CImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CMemoTable* table,
           int category, ImpError& result);
  ~CImpFlds() override;

  // The engine's template-valid flag, or 1 without an engine.
  int IsTemplateFileValid() const;
  void SetTable(CBaseTable* table) { m_table = table; }
  // The engine: the records read and what the read found wrong in the file.
  CGetImportFields* GetEngine() const { return m_engine.get(); }
  // What the import under OK gave: IMP_CANCELLED when the person stopped it (the records written
  // before stay in the table).
  ImpError GetImportResult() const { return m_importResult; }
  // Replaces every CR LF pair by two spaces: 1 when it replaced any.
  static int StripOutCRLFChars(CString& value);

 protected:
  // For the record-table bridges: no engine yet and application id 0.
  CImpFlds(CWnd* pParent, CBaseTable* table, int category);

  void FillFieldListBox();
  void FillDataListBox();
  void MatchListBoxes();
  virtual void LoadFieldOrder();
  virtual void SaveFieldOrder();
  // Every field's sort position becomes its index; with clearSkips every field is transferred.
  void ResetFields(bool clearSkips = false);
  // Sets the sort position of each field in the list to its row (filler rows keep their places).
  void TakeListOrder();
  int SelectedCharset() const;
  // The import under the progress dialog: the engine's writer into the table.
  virtual ImpError RunImport(CDialog& progress);
  // The current user's id from the host's main window; 0 without one.
  static LONG CurrentUserId();
  CString OrderSection() const;

  afx_msg void OnResetOrder();
  afx_msg void OnButtonNext();
  afx_msg void OnButtonPrev();
  afx_msg LRESULT OnLeftArrow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRightArrow(WPARAM wParam, LPARAM lParam);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()

 protected:
  CComboBox m_charset;
  CStatic m_recordLabelCtrl;
  CDataList m_dataList;
  CFieldList m_fieldList;
  CArrowButton m_next;
  CArrowButton m_prev;
  CString m_fileLabel;
  CString m_recordLabel;
  std::unique_ptr<CGetImportFields> m_engine;
  CStringArray* m_record = nullptr;
  int m_recordIndex = 0;
  int m_appId;
  int m_category;
  ImpError m_importResult = IMP_OK;
  CBaseTable* m_table;

  // The engine's read of the data file, under a progress window owned by `owner`.
  ImpError loadData(CWnd* owner, int format, const CString& data);

 private:
  void buildEngine(int format, const CString& templatePath, const CString& dataFile, CAddressTable* table);
  void showRecord(bool moved);
  void updateScanButtons();
  CString recordLabel(int number) const;
};

class CSubImpFlds : public CImpFlds {
 public:
  CSubImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CAddressTable* table,
              int category, ImpError& result, CString& order);
  CSubImpFlds(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CMemoTable* table,
              int category, ImpError& result, CString& order);

  void GetFieldOrder(CString& order) const { order = m_order; }

 protected:
  void LoadFieldOrder() override;
  void SaveFieldOrder() override;
  void OnOK() override;

 private:
  CString m_order;
};
