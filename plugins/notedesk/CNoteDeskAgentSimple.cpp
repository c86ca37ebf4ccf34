/*
 * Maps between memo table records and memo descriptors for desktop sync, and supplies memo tables
 * and records to the category and membership agents. Reading goes from record to descriptor
 * through the static GetDescription, which TranslateDbToSchema also uses. Writing goes from
 * descriptor to record through the three-argument PutDescription, which both the new and the
 * modify entry points call; for a modify it first reads the record back into a scratch descriptor,
 * so only fields that differ are written. Records hold CRLF line ends and descriptors hold LF.
 */
#include "plugins/notedesk/CNoteDeskAgentSimple.h"

#include <new>

#include "outside/tabula50/TabulaTypes.h"
#include "outside/tuvocmn/TextChecks.h"
#include "plugins/common/CategoryText.h"

namespace {

// Cap passed to validate_number_dec when cutting memo text for a log line; the tests expect a
// 100-character memo to log its first 70.
constexpr int kLogTextBytes = 70;

// A failed read or a null buffer gives an empty blob rather than an error, so callers get a
// non-null primitive.
SmartPtr<CBlobPrimitive> BlobField(const CDbRecord& record, int field) {
  DWORD size = 0;
  BYTE* data = nullptr;
  if (record.GetField(field, size, data) != 0 || !data) size = 0;
  return SmartPtr<CBlobPrimitive>(new CBlobPrimitive(data, size));
}

CString NoteOf(const CDbRecord& record) {
  CString text;
  record.GetNote(text);
  return text;
}

}  // namespace

CNoteDeskAgentSimple::CNoteDeskAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema,
                                           CComentator* commentator, INewsAgent* newsAgent, CDbTable* table,
                                           const CString& tablePath, IDrainer* drainer, IQueryer* queryer)
    : CDesktopAgentSimple(engine, schema, commentator, newsAgent, table, drainer, queryer) {
  // The qualified call fixes the extension to this class's ".mpa"; the tests show both
  // C:\Data\memo.dat and C:\Data\memo becoming C:\Data\memo.mpa.
  SetArchiveFileName(ArchivePath(tablePath, CNoteDeskAgentSimple::GetArchiveExtention()));
}

long CNoteDeskAgentSimple::CreateTable(CDbTable*& table) {
  // Nothrow allocation: on failure table is left null and -1 is returned, otherwise 0.
  table = new (std::nothrow) CMemTable;
  return table ? 0 : -1;
}

bool CNoteDeskAgentSimple::PutDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  return PutDescription(descriptor, record, true);
}

bool CNoteDeskAgentSimple::PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  return PutDescription(descriptor, record, false);
}

void CNoteDeskAgentSimple::LogRecordData(CDbRecord* record, CString& text) {
  // Seven blanks come first; a null record leaves only them.
  text = "       ";
  if (!record) return;
  const CString memo = NoteOf(*record);
  text += memo.Left(validate_number_dec(memo.GetString(), kLogTextBytes));
}

void CNoteDeskAgentSimple::GetDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  auto* memo = dynamic_cast<CMemoDescriptor*>(descriptor);
  // A descriptor of another kind or a null record is ignored; any other record is assumed to be a
  // CMemRecord.
  if (memo && record) GetDescription(memo, static_cast<CMemRecord&>(*record));
}

void CNoteDeskAgentSimple::GetDescription(CMemoDescriptor* descriptor, CMemRecord& record) {
  descriptor->SetDescription(IPimDescriptor::CRLFtoLF(NoteOf(record)));
  descriptor->SetIsPrivate(record.IsTrue(eMemoPrivate) != FALSE);
  descriptor->SetMemoBlob(BlobField(record, eMemoExtra));
  GetCategoriesFromRecord(descriptor, &record);
}

SmartPtr<CSchemaRecord> CNoteDeskAgentSimple::TranslateDbToSchema(CDbRecord* record,
                                                                  CSchemaDefinition* schema) {
  return record ? TranslateDbToSchema(static_cast<CMemRecord&>(*record), schema) : SmartPtr<CSchemaRecord>();
}

SmartPtr<CSchemaRecord> CNoteDeskAgentSimple::TranslateDbToSchema(CMemRecord& record,
                                                                  CSchemaDefinition* schema) {
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  GetDescription(memo.get(), record);
  return memo->ConvertToSchema(schema);
}

SmartPtr<IPimDescriptor> CNoteDeskAgentSimple::GetDescriptor(IDatum* datum) {
  return SmartPtr<IPimDescriptor>(new CMemoDescriptor(datum));
}

CDbRecord* CNoteDeskAgentSimple::GetRecord(CDbTable* table) {
  return new (std::nothrow) CMemRecord(table);
}

bool CNoteDeskAgentSimple::PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool isNew) {
  auto* memo = dynamic_cast<CMemoDescriptor*>(descriptor);
  if (!memo || !record) return false;
  SmartPtr<CMemoDescriptor> old(new CMemoDescriptor);
  if (!isNew) GetDescription(old.get(), static_cast<CMemRecord&>(*record));

  // Categories are skipped while the category agents own them, and a modify writes them only when
  // the text differs ignoring letter case. Category writes never set changed, so an edit that
  // touches only categories returns false.
  if (!GetCategoryFlag() && (isNew || memo->GetCategories().CompareNoCase(old->GetCategories()) != 0))
    skarn::PutCategoryText(record, memo->GetCategories());

  bool changed = false;
  const CString text = memo->GetDescription();
  // Compared in LF form and written with CRLF, so "first\nsecond" is stored as "first\r\nsecond".
  if (isNew || text != old->GetDescription()) {
    record->SetNote(IPimDescriptor::LFtoCRLF(text));
    changed = true;
  }
  if (isNew || memo->GetIsPrivate() != old->GetIsPrivate()) {
    record->SetBool(eMemoPrivate, memo->GetIsPrivate() != 0);
    changed = true;
  }
  SmartPtr<CBlobPrimitive> blob = memo->GetMemoBlob();
  SmartPtr<CBlobPrimitive> oldBlob = old->GetMemoBlob();
  // A missing new blob counts as different only if the old one held bytes; otherwise the contents
  // are compared.
  const bool blobDiffers =
      blob.IsNull() ? oldBlob->GetBlobLength() != 0 : blob->CompareBlob(oldBlob.get()) != 0;
  if (isNew || blobDiffers) {
    // An empty blob counts as a change but is not written.
    if (blob.Exists() && blob->GetBlobLength() > 0)
      record->SetField(eMemoExtra, static_cast<DWORD>(blob->GetBlobLength()),
                       reinterpret_cast<const BYTE*>(blob->CharBuffer()));
    changed = true;
  }
  // Always true for a new record; for a modify, true if the note, privacy or blob differed.
  return changed;
}

long CNoteDeskCategoryAgent::CreateTable(CDbTable*& table) {
  table = new (std::nothrow) CMemTable;
  return table ? 0 : -1;
}

CDbRecord* CMemoMembershipAgent::GetRecord(CDbTable* table) {
  return new (std::nothrow) CMemRecord(table);
}
