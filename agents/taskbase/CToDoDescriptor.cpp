#include "agents/taskbase/CToDoDescriptor.h"

#include "agents/condworks/IConduitEngine.h"

namespace {

// Largest size given to both text columns, used in the schema and again when each text is added to
// a record.
constexpr unsigned long kTextMax = 0xFFFE;

// Builds the string with the CString's own length, so the text is not cut at an embedded NUL.
std::string Text(const CString& text) {
  return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

SmartPtr<CSchemaDefinition> IToDoDescriptor::CreateSchema(IConduitEngine* engine) {
  // Every column below is added to this one definition in table order. The engine owns how the
  // definition and its columns are made.
  SmartPtr<CSchemaDefinition> schema = engine->CreateSchemaDefinition("ToDoDBSchema");
  struct Column {
    unsigned long id;
    unsigned long maxSize;
    unsigned char type;
    const char* name;
  };
  const Column columns[] = {
      {kDescriptionColumn, kTextMax, kColumnVarChar, "Description"},
      {kNoteColumn, kTextMax, kColumnVarChar, "Note"},
      {kDueDateColumn, 0, kColumnDate, "DueDate"},
      {kPriorityColumn, 0, kColumnInt32, "Priority"},
      {kCompleteColumn, 0, kColumnBool, "Complete"},
      {kPrivateColumn, 0, kColumnBool, "Private"},
      {kBlobColumn, 0, kColumnBlob, "Blob"},
  };
  for (const Column& c : columns)
    schema->AddColumn(
        engine->CreateColumnDefinition(c.id, c.maxSize, c.type, 4, c.name, nullptr, false).get());
  return schema;
}

// Starts with an empty blob, so ConvertToSchema always has a blob to add even when none was ever
// set.
CToDoDescriptor::CToDoDescriptor() : blob(new CBlobPrimitive) {}

CToDoDescriptor::CToDoDescriptor(IDatum* datum) : CToDoDescriptor() {
  // Any other kind of datum leaves the defaults: no due date, priority 1, empty texts and blob.
  if (auto* record = dynamic_cast<CSchemaRecord*>(datum)) ConvertFromSchema(record);
}

SmartPtr<CSchemaRecord> CToDoDescriptor::ConvertToSchema(CSchemaDefinition* schema) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  record->AddVarChar(kDescriptionColumn, Text(description), kTextMax);
  record->AddVarChar(kNoteColumn, Text(note), kTextMax);
  // The record keeps the packed date plus one, so that no due date (0xFFFF) is the neutral 0.
  record->AddDate(kDueDateColumn, static_cast<unsigned short>(dueDate + 1));
  record->AddInt32(kPriorityColumn, priority);
  record->AddBool(kCompleteColumn, isComplete);
  record->AddBool(kPrivateColumn, isPrivate);
  record->AddBlob(kBlobColumn, blob.get());
  SetSchemaCategories(record.get(), categories);
  return record;
}

void CToDoDescriptor::ConvertFromSchema(CSchemaRecord* record) {
  description = CString(record->GetVarChar(kDescriptionColumn));
  note = CString(record->GetVarChar(kNoteColumn));
  // This undoes the shift in ConvertToSchema: a stored 0 gives -1, which the cast turns into
  // 0xFFFF (no due date), and 0x1235 gives back 0x1234.
  dueDate = static_cast<unsigned short>(record->GetDate(kDueDateColumn) - 1);
  priority = record->GetInt32(kPriorityColumn);
  isComplete = record->GetBool(kCompleteColumn);
  isPrivate = record->GetBool(kPrivateColumn);
  SmartPtr<CBlob> stored = record->GetBlob(kBlobColumn);
  // The descriptor gets a new blob built from the stored one rather than holding the record's own
  // blob.
  blob = new CBlobPrimitive(*stored);
  // Runs last so the category text comes from the same record as the other fields.
  categories = GetSchemaCategories(record);
}
