/*
 * Defines the To Do table's fixed schema, built once and shared by every To Do table, and the To
 * Do record's typed accessors over that table's fields. Date fields are read with TABULA_NO_DATE
 * as the default and priority with 1. SetCompleted sets the completed flag and, when asked, stores
 * or clears the completion date.
 */
#include "outside/tabula50/CTodoTable.h"

#include "outside/tabula/Zone.h"
#include "platform/base/WinTime.h"

using namespace skarn::tabula;

const Schema& CTodoTable::Layout() {
  static const Schema s = Schema::build(KIND, eTodoFieldCount,
                                        {{eTodoPrivate, eTodoPrivate, FieldType::Boolean},
                                         {eTodoCategories, eTodoCategories, FieldType::Categories},
                                         {eTodoNote, eTodoDescription, FieldType::String},
                                         {eTodoDueDate, eTodoDueDate, FieldType::Time},
                                         {eTodoCompleted, eTodoCompleted, FieldType::Boolean},
                                         {eTodoPriority, eTodoPriority, FieldType::Integer},
                                         {eTodoBlob, eTodoBlob, FieldType::Blob},
                                         {eTodoCompleteDate, eTodoCompleteDate, FieldType::Time}});
  return s;
}

CTodoTable::CTodoTable() : CDbTable(Layout()) {}

CTodoTable::CTodoTable(const CTodoTable& layout) : CDbTable(layout, 0) {}

CDbRecord* CTodoTable::ConstructRecord() {
  return new CTodoRecord(this);
}

__int64 CTodoRecord::GetDueDate() const {
  // Returned as is when GetField gives no value.
  __int64 due = TABULA_NO_DATE;
  GetField(eTodoDueDate, due);
  return due;
}

__int64 CTodoRecord::GetCompleteDate() const {
  __int64 done = TABULA_NO_DATE;
  GetField(eTodoCompleteDate, done);
  return done;
}

int CTodoRecord::SetCompleted(BOOL completed, BOOL recordDate) {
  int rc = SetBool(eTodoCompleted, completed);
  // A failure to set the flag is returned, and without recordDate the completion date is left
  // alone.
  if (rc != 0 || !recordDate) return rc;
  // Unchecking with recordDate removes the completion date instead of storing one.
  if (!completed) return ResetField(eTodoCompleteDate);
  // Today's date in the desktop's zone, kept like a due date: 00:00 GMT of that day.
  __int64 today = __int64(Zone::local()->dayOf(_time64(nullptr))) * 86400;
  return SetField(eTodoCompleteDate, today);
}

int CTodoRecord::GetPriority() const {
  // Priority 1 is the answer when the field gives no value.
  int priority = 1;
  GetField(eTodoPriority, priority);
  return priority;
}
