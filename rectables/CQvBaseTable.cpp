/*
 * Implements the record-table base. It constructs the extra field classes, numbers records with
 * base indices and primary keys, keeps sixteen category colours with dirty flags, and reads and
 * writes table files. LoadTable detects the file's format and goes either to OpenFromInternal or
 * to the classic import; SaveTable and ExportTable go through WriteTableFile, which serializes the
 * header framing and then the older table's fields. m_loadedFormat, set by a successful load or
 * save, decides whether SaveTable may skip writing and whether BackupFileIfDiffFormat copies the
 * file. Loading checks the file's schema against the layout recorded by ResetSchema.
 */
#include "rectables/CQvBaseTable.h"

#include <typeinfo>

#include <chrono>

#include "rectables/CQvBaseRecord.h"
#include "rectables/RecTablesModule.h"

IMPLEMENT_SERIAL(CQvBaseTable, CBaseTable, 1)

namespace {

using namespace skarn::rectables;

// Keeps the older library from yielding for the length of a long read or write when the caller
// asked for no yielding.
class YieldGuard {
 public:
  // Only yield == 0 disables yielding. The destructor re-enables it even when serialization throws
  // an archive exception.
  explicit YieldGuard(int yield) : m_active(yield == 0) {
    if (m_active) basetable_DisableYield(1);
  }
  ~YieldGuard() {
    if (m_active) basetable_DisableYield(0);
  }
  YieldGuard(const YieldGuard&) = delete;
  YieldGuard& operator=(const YieldGuard&) = delete;

 private:
  bool m_active;
};

}  // namespace

// Creates the field classes the older library lacks and passes every other type to the base; the
// new field is handed to the caller through *field.
int CQvBaseTable::ConstructProperField(WORD type, CBaseField** field) {
  if (!field) return QV_FIELD_UNAVAILABLE;
  switch (type) {
    case kFieldBlob:
      *field = new CQvBlobField;
      return 0;
    case kFieldStringMap:
      *field = new CQvStringMapField;
      return 0;
    case kFieldDwordMap:
      *field = new CQvDwordMapField;
      return 0;
    case kFieldBlobMap:
      *field = new CQvBlobMapField;
      return 0;
    case kFieldOleDate:
      *field = new CQvOleDateField;
      return 0;
    default:
      return CBaseTable::ConstructProperField(type, field);
  }
}

int CQvBaseTable::AppendBlankRecord(CBaseRecord& record) {
  // The field array's length before the append is the new record's first field offset, and it
  // becomes the record's base index: with 73 fields per record, the third record gets 146.
  const int length = GetFieldArray().GetSize();
  const int rc = CBaseTable::AppendBlankRecord(record);
  if (rc != 0) return rc;
  const CQvBaseSchema* schema = GetQvSchemaPtr();
  if (schema->GetBaseIndexPos() >= 0) {
    if (auto* f = dynamic_cast<CIntegerField*>(record.GetFieldPtr(schema->GetBaseIndexPos())))
      f->SetValue(length);
  }
  if (schema->GetPrimaryKeyPos() >= 0) {
    if (auto* f = dynamic_cast<CIntegerField*>(record.GetFieldPtr(schema->GetPrimaryKeyPos()))) {
      // Primary keys come from a counter that only increases, so a key freed by a deleted record
      // is not handed out again.
      f->SetValue(static_cast<LONG>(m_nextPrimaryKey++));
    }
  }
  return 0;
}

int CQvBaseTable::AppendDuplicateRecord(CQvBaseRecord& source, CQvBaseRecord& target, int withIds) {
  // A failed append returns -1 before any copying takes place.
  if (!source.IsAttached() || AppendBlankRecord(target) != 0) return -1;
  return target.AssignFields(source, withIds);
}

void CQvBaseTable::UpdateRecordBaseIndices() {
  const int position = GetQvSchemaPtr() ? GetQvSchemaPtr()->GetBaseIndexPos() : -1;
  const int count = GetFieldCount();
  if (position < 0 || count == 0) return;
  for (int r = 0; r < GetRecordCount(); ++r) {
    // Fields lie record after record in one array, so the base-index field of record r is at r *
    // count + position.
    CBaseField* field = GetFieldArray().GetAt(r * count + position);
    // The typeid test is a fast path; dynamic_cast still accepts subclasses of CIntegerField.
    auto* f = field && typeid(*field) == typeid(CIntegerField) ? static_cast<CIntegerField*>(field)
                                                               : dynamic_cast<CIntegerField*>(field);
    // Rewrites each base index to the record's new offset. Example with 73 fields: if record 1 of
    // three was purged, the former record 2 moves from 146 to 73.
    if (f) f->SetValue(r * count);
  }
}

int CQvBaseTable::PurgeDeletedRecordsEx() {
  const int rc = PurgeDeletedRecords();
  UpdateRecordBaseIndices();
  return rc;
}

int CQvBaseTable::AlignRecordToIndex(CQvBaseRecord& record, DWORD baseIndex) {
  return AlignFieldPointers(static_cast<int>(baseIndex), record);
}

int CQvBaseTable::AlignRecordToAnother(CQvBaseRecord& source, CQvBaseRecord& target) {
  DWORD baseIndex = 0;
  const int rc = source.GetRecordBaseIndex(baseIndex);
  if (rc != 0) return rc;
  return AlignRecordToIndex(target, baseIndex);
}

void CQvBaseTable::SetCategoryColor(UINT index, BYTE colour, int markDirty) {
  // Indices of 16 and above are ignored, and an unchanged colour neither notifies the table nor
  // marks a dirty flag.
  if (index >= 16 || m_colours[index] == colour) return;
  m_colours[index] = colour;
  OnDataChange(0);
  if (markDirty) m_colourDirty[index] = 1;
}

void CQvBaseTable::SetCategoryColorDirty(UINT index, int flag) {
  if (index >= 16) return;
  const BYTE value = flag ? 1 : 0;
  if (m_colourDirty[index] == value) return;
  m_colourDirty[index] = value;
  OnDataChange(0);
}

// ---- files

DWORD CQvBaseTable::GetDatFileFormat(LPCTSTR path) {
  return detectTableFormat(path);
}

CQvBaseTable::SchemaShape CQvBaseTable::ShapeOf(const CBaseSchema& schema) {
  return {schema.GetFieldTypes(),
          {schema.GetRecordIdPos(), schema.GetRecordStatusPos(), schema.GetCategoryPos(),
           schema.GetPlacementPos()}};
}

void CQvBaseTable::ResetSchema() {
  if (!GetQvSchemaPtr()) return;
  GetQvSchemaPtr()->DiscoverSchema();
  m_classShape = ShapeOf(*GetQvSchemaPtr());
}

bool CQvBaseTable::SchemaMatchesClass() const {
  return GetQvSchemaPtr() && ShapeOf(*GetQvSchemaPtr()) == m_classShape;
}

TableFileHeader CQvBaseTable::FileHeader() const {
  TableFileHeader header;
  header.kind = GetTableKind();
  header.minorVersion = m_minorVersion;
  header.nextPrimaryKey = m_nextPrimaryKey;
  header.lastWrite = m_lastWrite;
  header.path = GetFilePath();
  header.tableString = GetTableString();
  header.colours = m_colours;
  header.colourDirty = m_colourDirty;
  return header;
}

void CQvBaseTable::SerializeNew(CArchive& ar, int yield) {
  YieldGuard guard(yield);
  const auto start = std::chrono::steady_clock::now();
  TableFileHeader header = FileHeader();
  // The framing comes first in both directions. When loading, the header's values replace the
  // table's only once the framing has been read, and the older table's records follow.
  serializeQvFraming(ar, header, m_header.get());
  if (ar.IsLoading()) {
    m_minorVersion = header.minorVersion;
    m_nextPrimaryKey = header.nextPrimaryKey;
    m_lastWrite = header.lastWrite;
    m_filePath = header.path;
    m_tableString = header.tableString;
    m_colours = header.colours;
    m_colourDirty = header.colourDirty;
  }
  CBaseTable::Serialize(ar);
  if (ar.IsLoading()) {
    // A file whose layout no longer matches the class is rejected with badSchema after its data
    // has been read.
    if (!SchemaMatchesClass()) AfxThrowArchiveException(CArchiveException::badSchema);
    logLoadTime(GetTableKind(), start);
  }
}

void CQvBaseTable::SerializeCobbinFormat1_Internal(CArchive& ar, int yield) {
  YieldGuard guard(yield);
  const auto start = std::chrono::steady_clock::now();
  TableFileHeader header = FileHeader();
  // The classic framing restores only the path, table string and colours; the minor version, next
  // primary key and last write time keep their current values.
  serializeCobbinFraming(ar, header, m_header.get());
  if (ar.IsLoading()) {
    m_filePath = header.path;
    m_tableString = header.tableString;
    m_colours = header.colours;
    m_colourDirty = header.colourDirty;
  }
  CBaseTable::Serialize(ar);
  if (ar.IsLoading()) {
    if (!SchemaMatchesClass()) AfxThrowArchiveException(CArchiveException::badSchema);
    logLoadTime(GetTableKind(), start);
  }
}

int CQvBaseTable::OpenFromInternal(LPCTSTR path, int yield) {
  // Existing fields and categories are cleared inside the archive callback, just before reading
  // starts.
  const int rc = loadThroughArchive(path, [&](CArchive& ar) {
    DestroyAllFields();
    GetCategoryManager()->DeleteAllCategories();
    SerializeNew(ar, yield);
  });
  if (rc == QV_BAD_FILE) {
    // Nothing of a file that could not be read is kept: an empty table of this class remains.
    DestroyAllFields();
    GetCategoryManager()->DeleteAllCategories();
    ResetSchema();
  }
  // Only a full success marks the table clean.
  if (rc == 0) SetTableDirty(FALSE);
  return rc;
}

int CQvBaseTable::LoadTable(LPCTSTR path, int yield, LONG unused) {
  switch (GetDatFileFormat(path)) {
    case kDatMissing:
      m_loadedFormat = kDatUnknown;
      // Resets m_loadedFormat, which BackupFileIfDiffFormat treats as having nothing to back up.
      return QV_FILE_MISSING;
    case kDatQv: {
      const int rc = OpenFromInternal(path, yield);
      if (rc == 0) m_loadedFormat = kDatQv;
      return rc;
    }
    case kDatClassic: {
      const int rc = ImportFromPreCobbinTable(path, yield, unused);
      if (rc == 0) m_loadedFormat = kDatClassic;
      return rc;
    }
    default:
      m_loadedFormat = kDatUnknown;
      return QV_BAD_FILE;
  }
}

int CQvBaseTable::WriteTableFile(LPCTSTR path, DWORD format, int yield) {
  if (format == kDatClassic) return ExportAsPreCobbinTable(path, yield, 0);
  if (format != kDatQv) return QV_BAD_SAVE_FORMAT;
  const CString previous = GetFilePath();
  // The path is set only for this write so that the header records the target file, and the
  // previous path is then restored; SaveTableInternal sets the path for good on success.
  SetFilePath(path);  // the file names itself
  const int rc = saveThroughArchive(path, [&](CArchive& ar) { SerializeNew(ar, yield); });
  SetFilePath(previous);
  return rc;
}

int CQvBaseTable::SaveTableInternal(LPCTSTR path, int yield) {
  const int rc = WriteTableFile(path, kDatQv, yield);
  if (rc == 0) {
    SetFilePath(path);
    SetTableDirty(FALSE);
  }
  return rc;
}

int CQvBaseTable::SaveTable(LPCTSTR path, DWORD format, int yield, int force, LONG unused) {
  // A clean table in the format it was loaded or last saved in is not rewritten unless force is
  // set. The path is not compared, so saving to a different file also needs force.
  if (!force && m_loadedFormat == format && !IsTableDirty()) return 0;
  int rc;
  if (format == kDatClassic) {
    rc = ExportAsPreCobbinTable(path, yield, unused);
    if (rc == 0) SetTableDirty(FALSE);
  } else if (format == kDatQv) {
    rc = SaveTableInternal(path, yield);
  } else {
    return QV_BAD_SAVE_FORMAT;
  }
  // Recording the format lets the next unchanged save in that same format be skipped.
  if (rc == 0) m_loadedFormat = format;
  return rc;
}

int CQvBaseTable::ExportTable(LPCTSTR path, DWORD format, CString& error, LONG) {
  const int rc = WriteTableFile(path, format, 0);
  if (rc == 0) {
    error.Empty();
    return 0;
  }
  error = loadString(1003);
  // An access-denied code puts the path into the message through its %1s placeholder; any other
  // code is read as an archive exception cause.
  if (rc == CFileException::accessDenied) {
    CString text = loadString(1004);
    text.Replace("%1s", path);
    error += text;
  } else {
    CArchiveException reason(rc);
    error += reason.GetErrorMessage();
  }
  return rc;
}

BOOL CQvBaseTable::BackupFileIfDiffFormat(LPCTSTR path, DWORD format, int* copied) {
  // There is nothing to keep when no format was recorded or the file already has the target
  // format, so *copied is 0 and TRUE is returned.
  if (m_loadedFormat == kDatUnknown || m_loadedFormat == format) {
    if (copied) *copied = 0;
    return TRUE;
  }
  CString backup;
  GenerateBackupDatFileName(path, backup);
  // Passing FALSE lets an existing backup be overwritten; the result is both returned and stored
  // in *copied.
  const BOOL ok = CopyFile(path, backup, FALSE);
  if (copied) *copied = ok;
  return ok;
}

// The base has no classic format and fails with -1; tables that have one override both
// conversions.
int CQvBaseTable::ImportFromPreCobbinTable(LPCTSTR, int, LONG) {
  return -1;
}

int CQvBaseTable::ExportAsPreCobbinTable(LPCTSTR, int, LONG) {
  return -1;
}

int CQvBaseIterator::FindByPrimaryKey(DWORD, CQvBaseRecord&, int) {
  return QV_NOT_FOUND;
}
