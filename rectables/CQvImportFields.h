// Import into the record tables through the import dialog. A bridge is made in three steps:
// construct, InitializeFields (the engine on the record table's field map, and the saved order),
// ImportData (the data file); then the dialog runs. In order-only mode the dialog only collects the
// field order (GetFieldOrder) and imports nothing. Detach hands the engine to the caller.
//
// A specific target category is given to every imported record; the target "All" (16) takes the
// category column by exact name (none or an unknown name: category 0). A memo import passes over
// records without a memo text and goes on with the next.
#pragma once

#include "xferkit/CImpFlds.h"

class CQvAddressTable;
class CQvAddressRecord;

class CQvImportFields : public CImpFlds {
 public:
  CQvImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CBaseTable* table,
                  DWORD userId, int category, int orderOnly, LPCTSTR order, ImpError& result);
  // The classic memo dialog on a classic memo table.
  CQvImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CMemoTable* table,
                  int category, ImpError& result);
  ~CQvImportFields() override = default;

  virtual int InitializeFields();
  virtual int ImportData();
  virtual int ReorderFields();
  virtual int SaveFieldOrderEx();
  virtual int CreateFieldMappingInfo();
  virtual int GetDesktopFieldOrderString(CString& order);
  virtual int SaveDesktopFieldOrderString(LPCTSTR order);
  virtual int OnBeginImporting(CGetImportFields* engine, int charset, CBaseTable* table);
  virtual int WriteImportDataEx(CGetImportFields* engine, int charset, CBaseTable* table, CDialog* progress,
                                int progressId);
  virtual int OnEndImporting(CGetImportFields* engine, int charset, CBaseTable* table);
  virtual int LoadFieldOrderFromString(LPCTSTR order);
  virtual int SaveFieldOrderToString(CString& order);

  // Hands the engine (records and field order) to the caller.
  CGetImportFields* Detach() { return m_engine.release(); }
  CString GetFieldOrder() const { return m_order; }

 protected:
  void OnOK() override;
  // The saved order of the user in the profile section (empty without a user).
  int readDesktopOrder(LPCTSTR section, CString& order) const;
  int writeDesktopOrder(LPCTSTR section, LPCTSTR order) const;
  // Category of an imported record: the target category, or with "All" the named one.
  int categoryFor(CBaseTable& table, const CString& name) const;
  static DWORD userIdOf(LPCTSTR userName);

  int m_hasTemplate;
  DWORD m_userId;
  int m_orderOnly;
  CString m_order;
  CString m_templatePath;
  CString m_dataFile;
  int m_targetCategory;
  int m_format;
};

class CQvAddressImportFields : public CQvImportFields {
 public:
  CQvAddressImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile,
                         CBaseTable* table, LPCTSTR userName, int category, int orderOnly, LPCTSTR order,
                         ImpError& result);

  int CreateFieldMappingInfo() override;
  int GetDesktopFieldOrderString(CString& order) override;
  int SaveDesktopFieldOrderString(LPCTSTR order) override;
  int WriteImportDataEx(CGetImportFields* engine, int charset, CBaseTable* table, CDialog* progress,
                        int progressId) override;

  // For each phone field (4-8, 21-22) the table's label id whose text equals the field's label
  // exactly, or -1.
  void BuildTemplatePhoneLabelId(CQvAddressTable& table);
  void AdjustPhoneLabel(CQvAddressRecord& record, int phone);

 private:
  void storeField(CQvAddressRecord& record, int index, const CString& text, CBaseTable& table);
  int m_phoneLabelIds[7] = {-1, -1, -1, -1, -1, -1, -1};
};

class CQvMemoImportFields : public CQvImportFields {
 public:
  // A user whose handheld takes long memos raises the maximum memo size to 32767.
  CQvMemoImportFields(CWnd* pParent, int format, CString* templatePath, CString* dataFile, CBaseTable* table,
                      LPCTSTR userName, int category, int orderOnly, LPCTSTR order, ImpError& result);

  int CreateFieldMappingInfo() override;
  int GetDesktopFieldOrderString(CString& order) override;
  int SaveDesktopFieldOrderString(LPCTSTR order) override;
  int OnBeginImporting(CGetImportFields* engine, int charset, CBaseTable* table) override;
  int WriteImportDataEx(CGetImportFields* engine, int charset, CBaseTable* table, CDialog* progress,
                        int progressId) override;

  UINT GetMemoMaxSize() const { return m_memoMaxSize; }
  void SetMemoMaxSize(UINT size) { m_memoMaxSize = size; }
  static CString BuildSegmentTitle(const CString& text, int count, int maximum);

 private:
  UINT m_memoMaxSize = 4096;
};
