/*
 * Holds the To Do record's logic: it reads the repeat rule, computes the next due date, converts
 * to and from the classic to do record, and limits which fields the device of kind 1 sees. The
 * repeat rule is kept in a CRepeateEvtField, and a brand of 0 means not repeating. The next due
 * date counts either from the completion date or from the repeat start, depending on a flag field.
 * Import and export go through ClassicTableTransfer in the same way as the other record tables.
 */
#include "rectables/CQvToDoTable.h"

#include "outside/tabula22/CToDoTable.h"
#include "rectables/ClassicTableTransfer.h"

IMPLEMENT_SERIAL(CQvToDoSchema, CQvBaseSchema, 1)
IMPLEMENT_SERIAL(CQvToDoTable, CQvBaseTable, 1)

namespace {

constexpr int kClassicNoteMax = 4096;

CString cutText(const CString& text, int max) {
  if (text.GetLength() <= max) return text;
  int cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text.str()[static_cast<size_t>(cut)]) & 0xC0) == 0x80) --cut;
  return text.Left(cut);
}

}  // namespace

void CQvToDoSchema::DiscoverSchema() {
  CQvBaseSchema::DiscoverSchema();
  // These twelve types follow the base fields in eQvToDoPos order, from description (13) to the
  // repeat rule (24). The order here and the enum must stay in step.
  for (WORD type : {kFieldString, kFieldDate, kFieldBoolean, kFieldInteger, kFieldString, kFieldBoolean,
                    kFieldDate, kFieldBoolean, kFieldDate, kFieldInteger, kFieldDate, kFieldRepeat}) {
    AddField(type);
  }
}

int CQvToDoRecord::IsNote() const {
  CString note;
  // True only when the note can be read and holds at least one character.
  return GetNote(note) == 0 && !note.IsEmpty();
}

const CRepeateDayInfo* CQvToDoRecord::GetRepeatInfoStruct() const {
  const CRepeateEvtField* field = GetRepeatEventField();
  const CRepeateDayInfo* info = nullptr;
  // Returns null both when the record has no repeat field and when the rule cannot be read.
  return field && field->GetRepeateInfo(info) == 0 ? info : nullptr;
}

int CQvToDoRecord::IsRepeatingToDo() const {
  const CRepeateDayInfo* info = GetRepeatInfoStruct();
  return info && info->GetMyBrand() != 0;
}

int CQvToDoRecord::StopRepeatingToDo() {
  CRepeateEvtField* field = GetRepeatEventField();
  if (!field) return QV_FIELD_UNAVAILABLE;
  const bool wasRepeating = IsRepeatingToDo();
  field->StopRepeating();
  // Only a task that was actually repeating is marked changed, so stopping a non-repeating task
  // leaves its status alone.
  if (wasRepeating) noteChange(0);
  return 0;
}

int CQvToDoRecord::CalcNextDueDate(LONG from, LONG& next) const {
  // A detached record gets no rule, and so reports QV_NOT_REPEATING.
  const CRepeateDayInfo* info = IsAttached() ? GetRepeatInfoStruct() : nullptr;
  if (!info || info->GetMyBrand() == 0) return QV_NOT_REPEATING;
  LONG base = 0;
  // If the base date cannot be read, base stays 0.
  if (RepeatsBasedOnCompletionDate()) {
    GetCompletionDate(base);
  } else {
    GetRepeatStartDate(base);
  }
  TdDateType found = 0;
  const int rc = info->CalcNextOccurrance(base, from, found);
  // next is written only on success; on any other result the caller's value stays as it was.
  if (rc == 0) next = found;
  return rc;
}

int CQvToDoRecord::CopyFromOldFormat(CBaseRecord& classic) {
  auto& from = static_cast<CToDoRecord&>(classic);
  SetRecordId(from.GetRecordId());
  SetArchiveBit(from.IsArchived());
  SetCategoryId(from.GetCategoryId());
  SetPrivate(from.IsPrivate());
  SetPlacementPos(from.GetPlacementPos());
  CString s;
  LONG t = 0;
  int p = 0;
  if (from.GetDescription(s) == 0) SetDescription(s);
  // The classic record carries no completion date, alarm or repeat rule, so those fields are left
  // untouched here.
  if (from.GetDueDate(t) == 0) SetDueDate(t);
  SetCompleted(from.IsCompleted());
  if (from.GetPriority(p) == 0) SetPriority(p);
  if (from.GetNote(s) == 0) SetNote(s);
  SetStatus(from.GetStatus());
  return 0;
}

int CQvToDoRecord::CopyToOldFormat(CBaseRecord& classic) const {
  auto& to = static_cast<CToDoRecord&>(classic);
  to.SetRecordId(GetRecordId());
  to.SetArchiveBit(IsArchived());
  to.SetCategoryId(GetCategoryId());
  to.SetPrivate(IsPrivate());
  to.SetPlacementPos(GetPlacementPos());
  CString s;
  LONG t = 0;
  int p = 0;
  if (GetDescription(s) == 0) to.SetDescription(s);
  if (GetDueDate(t) == 0) to.SetDueDate(t);
  to.SetCompleted(IsCompleted());
  if (GetPriority(p) == 0) to.SetPriority(p);
  // Only the note is cut to kClassicNoteMax bytes; the description is passed through whole.
  if (GetNote(s) == 0) to.SetNote(cutText(s, kClassicNoteMax));
  to.SetStatus(GetStatus());
  return 0;
}

int CQvToDoRecord::IsFieldValidForDevice(int position, DWORD device) const {
  // Every device other than 1 sees every field. Device 1 sees only category, private, and
  // positions 13 to 17 (description, due date, completed, priority, note).
  if (device != 1) return 1;
  return position == eQvCategory || position == eQvPrivate ||
         (position >= eQvToDoDescription && position <= eQvToDoNote);
}

CQvToDoTable::CQvToDoTable() : CQvBaseTable(kKindToDo) {
  SetMySchema(new CQvToDoSchema(44));
  ResetSchema();
}

int CQvToDoTable::AppendBlankRecord(CBaseRecord& record) {
  const int rc = CQvBaseTable::AppendBlankRecord(record);
  if (rc != 0) return rc;
  auto& task = static_cast<CQvToDoRecord&>(record);
  // Runs only after the base append succeeds. The new task's placement is the count including
  // itself, so the fifth record gets 5.
  task.SetPlacementPos(GetRecordCount());
  task.SetAlarmTime(-1);
  task.SetCompletionDate(maxDate);
  return 0;
}

namespace {
using Classic = skarn::rectables::ClassicTableTransfer<CToDoTable, CToDoIterator, CToDoRecord,
                                                       CQvToDoIterator, CQvToDoRecord>;
}  // namespace

int CQvToDoTable::ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG) {
  return Classic::Import(*this, path, yield);
}

int CQvToDoTable::ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG) {
  return Classic::Export(*this, path, yield);
}
