// The To Do table and its records (fields: eTodoField). Due and completion dates are 00:00 GMT
// of their day; TABULA_NO_DATE means none.
#pragma once

#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

class CTodoTable : public CDbTable {
 public:
  static constexpr DWORD KIND = 0x746F646F;  // 'todo'
  static const skarn::tabula::Schema& Layout();

  CTodoTable();
  explicit CTodoTable(const CTodoTable& layout);

  CDbRecord* ConstructRecord() override;
};

class CTodoRecord : public CDbRecord {
 public:
  explicit CTodoRecord(CDbTable* table, int mode = 1) : CDbRecord(table, mode) {}

  __int64 GetDueDate() const;
  int SetDueDate(__int64 due) { return SetField(eTodoDueDate, due); }
  __int64 GetCompleteDate() const;
  // Sets the completed flag; recordDate also stores today's date (or clears it when not
  // completed). Without recordDate the completion date stays as it is.
  int SetCompleted(BOOL completed, BOOL recordDate = FALSE);
  BOOL IsCompleted() const { return IsTrue(eTodoCompleted); }
  int GetPriority() const;
  int SetPriority(int priority) { return SetField(eTodoPriority, priority); }
  int GetDescription(CString& text) const { return GetField(eTodoDescription, text); }
  int SetDescription(LPCTSTR text) { return SetField(eTodoDescription, text); }
};
