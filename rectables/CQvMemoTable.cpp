/*
 * Converts memo records between the table's own format and the classic memo file, and reorders
 * memos from a list of record ids. Import and export run through ClassicTableTransfer, which calls
 * each record's CopyFromOldFormat or CopyToOldFormat. On export, memo text is cut to
 * kClassicMemoMax bytes. UpdateRecordPositions writes placements straight into the table's field
 * array and raises a data change only when at least one value moved.
 */
#include "rectables/CQvMemoTable.h"

#include <unordered_map>

#include "outside/tabula22/CMemoTable.h"
#include "rectables/ClassicTableTransfer.h"

IMPLEMENT_SERIAL(CQvMemoSchema, CQvBaseSchema, 1)
IMPLEMENT_SERIAL(CQvMemoTable, CQvBaseTable, 1)

void CQvMemoSchema::DiscoverSchema() {
  CQvBaseSchema::DiscoverSchema();
  // The single memo field follows the base fields and must land at eQvMemoText (13), where GetMemo
  // and SetMemo reach it.
  AddField(kFieldString);
}

namespace {

// The fields both formats share: record id, archive bit, category, private flag, placement.
template <class From, class To>
void copyCommon(const From& from, To& to) {
  to.SetRecordId(from.GetRecordId());
  to.SetArchiveBit(from.IsArchived());
  to.SetCategoryId(from.GetCategoryId());
  to.SetPlacementPos(from.GetPlacementPos());
}

CString cutToClassic(const CString& text) {
  if (text.GetLength() <= kClassicMemoMax) return text;
  // Never cut inside a character.
  int cut = kClassicMemoMax;
  while (cut > 0 && (static_cast<unsigned char>(text.str()[static_cast<size_t>(cut)]) & 0xC0) == 0x80) --cut;
  // The loop steps back over UTF-8 continuation bytes (10xxxxxx) at the cut. If bytes 4095 to 4097
  // form one three-byte character, byte 4096 is a continuation byte, so cut becomes 4095 and the
  // whole character is dropped.
  return text.Left(cut);
}

}  // namespace

int CQvMemoRecord::CopyFromOldFormat(CBaseRecord& classic) {
  auto& memo = static_cast<CMemoRecord&>(classic);
  copyCommon(memo, *this);
  SetPrivate(memo.IsPrivate());
  CString text;
  // The text is copied only when it reads back 0; otherwise this record keeps the text it had.
  if (memo.GetMemo(text) == 0) SetMemo(text);
  SetStatus(memo.GetStatus());
  return 0;
}

int CQvMemoRecord::CopyToOldFormat(CBaseRecord& classic) const {
  auto& memo = static_cast<CMemoRecord&>(classic);
  copyCommon(*this, memo);
  memo.SetPrivate(IsPrivate());
  CString text;
  if (GetMemo(text) == 0) memo.SetMemo(cutToClassic(text));
  memo.SetStatus(GetStatus());
  return 0;
}

CQvMemoTable::CQvMemoTable() : CQvBaseTable(kKindMemo) {
  SetMySchema(new CQvMemoSchema(64));
  ResetSchema();
}

namespace {
using Classic = skarn::rectables::ClassicTableTransfer<CMemoTable, CMemoIterator, CMemoRecord,
                                                       CQvMemoIterator, CQvMemoRecord>;
}  // namespace

int CQvMemoTable::ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG) {
  return Classic::Import(*this, path, yield);
}

int CQvMemoTable::ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG) {
  return Classic::Export(*this, path, yield);
}

int CQvMemoTable::UpdateRecordPositions(const LONG* recordIds, UINT count) {
  std::unordered_map<LONG, int> indexOf;
  // When an id appears twice, its last index wins. For example, ids {7, 3, 7} give record 7
  // placement 2 and record 3 placement 1. A null list leaves the map empty, and the method returns
  // before touching anything.
  for (UINT i = 0; i < count && recordIds; ++i) indexOf[recordIds[i]] = static_cast<int>(i);
  if (indexOf.empty()) return 0;
  const int fields = GetFieldCount();
  bool changed = false;
  for (int r = 0; r < GetRecordCount(); ++r) {
    // Fields are stored record by record, so field p of record r sits at r * GetFieldCount() + p.
    auto* id = dynamic_cast<CIntegerField*>(GetFieldArray().GetAt(r * fields + eQvRecordId));
    auto* placement = dynamic_cast<CIntegerField*>(GetFieldArray().GetAt(r * fields + eQvPlacement));
    if (!id || !placement) continue;
    auto it = indexOf.find(id->GetValue());
    // Records missing from the list, and records whose placement already holds the wanted index,
    // are skipped, so an unchanged order raises no data change.
    if (it == indexOf.end() || (!placement->IsEmpty() && placement->GetValue() == it->second)) continue;
    placement->SetValue(it->second);
    changed = true;
  }
  // The new order must reach the file: the table is changed (the records' status is not).
  if (changed) OnDataChange(0);
  return 0;
}
