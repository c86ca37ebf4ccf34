/*
 * Maps between To Do table records and To Do descriptors for desktop sync. The static
 * GetDescription reads a record into a descriptor and backs TranslateDbToSchema. The
 * three-argument PutDescription writes a descriptor into a record for both new and modified
 * records; for a modify it first reads the record into a scratch descriptor and writes only the
 * fields that differ. Due dates are converted between handheld and table forms, and text fields
 * between LF and CRLF.
 */
#include "plugins/taskdesk/CTaskDeskAgentSimple.h"

#include <new>
#include <string>

#include "outside/tabula50/TabulaTypes.h"
#include "outside/tuvocmn/TextChecks.h"
#include "plugins/common/CategoryText.h"

namespace {

// Cap passed to validate_number_dec for the description part of a log line.
constexpr int kLogTextBytes = 20;

SmartPtr<CBlobPrimitive> BlobField(const CDbRecord& record, int field) {
  DWORD size = 0;
  BYTE* data = nullptr;
  if (record.GetField(field, size, data) != 0 || !data) size = 0;
  return SmartPtr<CBlobPrimitive>(new CBlobPrimitive(data, size));
}

CString TextField(const CDbRecord& record, int field) {
  CString text;
  record.GetField(field, text);
  return text;
}

}  // namespace

CTaskDeskAgentSimple::CTaskDeskAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema,
                                           CComentator* commentator, INewsAgent* newsAgent, CDbTable* table,
                                           const CString& tablePath, IDrainer* drainer, IQueryer* queryer)
    : CDesktopAgentSimple(engine, schema, commentator, newsAgent, table, drainer, queryer) {
  SetArchiveFileName(ArchivePath(tablePath, CTaskDeskAgentSimple::GetArchiveExtention()));
}

long CTaskDeskAgentSimple::CreateTable(CDbTable*& table) {
  table = new (std::nothrow) CTodoTable;
  return table ? 0 : -1;
}

bool CTaskDeskAgentSimple::PutDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  return PutDescription(descriptor, record, true);
}

bool CTaskDeskAgentSimple::PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  return PutDescription(descriptor, record, false);
}

// Builds seven blanks, the head of the description, then ", " and the priority in decimal, so
// priority 2 ends the line with ", 2"; a null record leaves only the blanks.
void CTaskDeskAgentSimple::LogRecordData(CDbRecord* record, CString& text) {
  text = "       ";
  if (!record) return;
  const CString description = TextField(*record, eTodoDescription);
  int priority = 0;
  record->GetField(eTodoPriority, priority);
  text += description.Left(validate_number_dec(description.GetString(), kLogTextBytes));
  text += ", ";
  text += std::to_string(priority).c_str();
}

void CTaskDeskAgentSimple::GetDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  auto* task = dynamic_cast<CToDoDescriptor*>(descriptor);
  if (task && record) GetDescription(task, static_cast<CTodoRecord&>(*record));
}

// Description and note lose the CR of each CRLF pair, and the due date is converted to handheld
// form.
void CTaskDeskAgentSimple::GetDescription(CToDoDescriptor* descriptor, CTodoRecord& record) {
  descriptor->SetDueDate(IPimDescriptor::DateToDoDTToHH(record.GetDueDate()));
  descriptor->SetPriority(record.GetPriority());
  descriptor->SetDescription(IPimDescriptor::CRLFtoLF(TextField(record, eTodoDescription)));
  descriptor->SetNote(IPimDescriptor::CRLFtoLF(TextField(record, eTodoNote)));
  descriptor->SetIsComplete(record.IsTrue(eTodoCompleted) != FALSE);
  descriptor->SetIsPrivate(record.IsTrue(eTodoPrivate) != FALSE);
  descriptor->SetToDoBlob(BlobField(record, kBlobField));
  GetCategoriesFromRecord(descriptor, &record);
}

SmartPtr<CSchemaRecord> CTaskDeskAgentSimple::TranslateDbToSchema(CDbRecord* record,
                                                                  CSchemaDefinition* schema) {
  // A null record gives an empty pointer; any other is assumed to be a CTodoRecord.
  return record ? TranslateDbToSchema(static_cast<CTodoRecord&>(*record), schema) : SmartPtr<CSchemaRecord>();
}

SmartPtr<CSchemaRecord> CTaskDeskAgentSimple::TranslateDbToSchema(CTodoRecord& record,
                                                                  CSchemaDefinition* schema) {
  SmartPtr<CToDoDescriptor> task(new CToDoDescriptor);
  GetDescription(task.get(), record);
  return task->ConvertToSchema(schema);
}

SmartPtr<IPimDescriptor> CTaskDeskAgentSimple::GetDescriptor(IDatum* datum) {
  return SmartPtr<IPimDescriptor>(new CToDoDescriptor(datum));
}

// Nothrow allocation: returns null if it fails.
CDbRecord* CTaskDeskAgentSimple::GetRecord(CDbTable* table) {
  return new (std::nothrow) CTodoRecord(table);
}

bool CTaskDeskAgentSimple::PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool isNew) {
  auto* task = dynamic_cast<CToDoDescriptor*>(descriptor);
  auto* todo = dynamic_cast<CTodoRecord*>(record);
  if (!task || !record) return false;
  SmartPtr<CToDoDescriptor> old(new CToDoDescriptor);
  if (!isNew) GetDescription(old.get(), static_cast<CTodoRecord&>(*record));

  // Same rule as the memo agent: skipped while the category agents own categories, and a modify
  // writes only a change that ignores letter case. This step never affects the return value.
  if (!GetCategoryFlag() && (isNew || task->GetCategories().CompareNoCase(old->GetCategories()) != 0))
    skarn::PutCategoryText(record, task->GetCategories());

  bool changed = false;
  const long long due = IPimDescriptor::DateHHToToDoDT(task->GetDueDate());
  // Both dates are compared in table form, so handheld values that map to the same table date
  // count as unchanged.
  if (isNew || due != IPimDescriptor::DateHHToToDoDT(old->GetDueDate())) {
    // A CTodoRecord takes the date through its own setter; any other record gets it as a 64-bit
    // field.
    if (todo)
      todo->SetDueDate(due);
    else
      record->SetField(eTodoDueDate, static_cast<__int64>(due));
    changed = true;
  }
  if (isNew || task->GetPriority() != old->GetPriority()) {
    record->SetField(eTodoPriority, task->GetPriority());
    changed = true;
  }
  if (isNew || task->GetDescription() != old->GetDescription()) {
    record->SetField(eTodoDescription, IPimDescriptor::LFtoCRLF(task->GetDescription()));
    changed = true;
  }
  if (isNew || task->GetNote() != old->GetNote()) {
    record->SetNote(IPimDescriptor::LFtoCRLF(task->GetNote()));
    changed = true;
  }
  if (isNew || task->GetIsComplete() != old->GetIsComplete()) {
    record->SetBool(eTodoCompleted, task->GetIsComplete() != 0);
    changed = true;
  }
  if (isNew || task->GetIsPrivate() != old->GetIsPrivate()) {
    record->SetBool(eTodoPrivate, task->GetIsPrivate() != 0);
    changed = true;
  }
  SmartPtr<CBlobPrimitive> blob = task->GetToDoBlob();
  SmartPtr<CBlobPrimitive> oldBlob = old->GetToDoBlob();
  // A missing blob counts as different only when the old one held bytes.
  const bool blobDiffers =
      blob.IsNull() ? oldBlob->GetBlobLength() != 0 : blob->CompareBlob(oldBlob.get()) != 0;
  if (isNew || blobDiffers) {
    // An empty blob counts as a change but is not written.
    if (blob.Exists() && blob->GetBlobLength() > 0)
      record->SetField(kBlobField, static_cast<DWORD>(blob->GetBlobLength()),
                       reinterpret_cast<const BYTE*>(blob->CharBuffer()));
    changed = true;
  }
  // True for every new record; for a modify, true if any field differed, including a blob that
  // became empty and so was not written.
  return changed;
}

long CTaskDeskCategoryAgent::CreateTable(CDbTable*& table) {
  table = new (std::nothrow) CTodoTable;
  return table ? 0 : -1;
}

CDbRecord* CToDoMembershipAgent::GetRecord(CDbTable* table) {
  return new (std::nothrow) CTodoRecord(table);
}
