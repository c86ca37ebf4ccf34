// Reads arbitrary bytes as a record table file (memo and generic tables) and as a record
// clipboard block: any input must end in a clean refusal or a table, never a crash, overrun or
// huge allocation. A table that loads is written out twice, once as loaded (empty fields still
// blank slots) and once after every field was asked for: both must give the same bytes, and
// those bytes must load back and write out again unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/base/Base.h"
#include "rectables/CQvBaseTableHeader.h"
#include "rectables/QvClipboard.h"
#include "rectables/QvFields.h"
#include "rectables/QvTableFile.h"

#ifdef SKARN_RECTABLES_CLASSIC
#include "rectables/CQvAddressTable.h"
#include "rectables/CQvDateBkTable.h"
#include "rectables/CQvToDoTable.h"
#include "rectables/CQvMemoTable.h"
#include "rectables/CVekTable.h"
#endif

namespace {

template <class Read>
void readArchive(const uint8_t* data, size_t size, Read read) {
  CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
  CArchive ar(&file, CArchive::load);
  try {
    read(ar);
  } catch (CException* e) {
    e->Delete();
  }
}

#ifdef SKARN_RECTABLES_CLASSIC
template <class Table>
bool load(Table& table, const uint8_t* data, size_t size) {
  bool loaded = false;
  readArchive(data, size, [&](CArchive& ar) {
    table.SerializeNew(ar, 1);
    loaded = true;
  });
  return loaded;
}

template <class Table>
std::vector<BYTE> save(Table& table) {
  CMemFile file;
  try {
    CArchive ar(&file, CArchive::store);
    table.SerializeNew(ar, 1);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    __builtin_trap();  // a table that was read must be writable
  }
  const auto length = static_cast<size_t>(file.GetLength());
  BYTE* bytes = file.Detach();
  std::vector<BYTE> out(bytes, bytes + length);
  std::free(bytes);
  return out;
}

void touchEveryField(CBaseTable& table) {
  CBaseFieldArray& fields = table.GetFieldArray();
  for (int i = 0; i < fields.GetSize(); ++i) {
    CBaseField* field = fields.GetAt(i);
    if (field && fields.IsBlank(i)) __builtin_trap();
  }
}

template <class Table>
void readAndRewrite(const uint8_t* data, size_t size) {
  Table table;
  if (!load(table, data, size)) return;
  const std::vector<BYTE> asLoaded = save(table);
  touchEveryField(table);
  const std::vector<BYTE> touched = save(table);
  if (touched != asLoaded) __builtin_trap();
  Table again;
  if (!load(again, touched.data(), touched.size())) __builtin_trap();
  if (save(again) != touched) __builtin_trap();
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef SKARN_RECTABLES_CLASSIC
  readAndRewrite<CQvMemoTable>(data, size);
  readAndRewrite<CVekTable>(data, size);
  readAndRewrite<CQvDateBkTable>(data, size);
  readAndRewrite<CQvToDoTable>(data, size);
  readAndRewrite<CQvAddressTable>(data, size);
  readArchive(data, size, [](CArchive& ar) {
    CQvAddressTable address;
    address.SerializeNew(ar, 1);
    address.BuildBirthdayMap();
  });
#endif
  readArchive(data, size, [](CArchive& ar) {
    skarn::rectables::TableFileHeader header;
    header.kind = kKindAddress;
    CQvAddressTableHeader labels;
    skarn::rectables::serializeQvFraming(ar, header, &labels);
    CQvBlobMapField blobs;
    blobs.Serialize(ar);
    CQvStringMapField strings;
    strings.Serialize(ar);
  });
  const BYTE* records = nullptr;
  DWORD count = 0, length = 0;
  if (QvGetClipboardInfo(data, static_cast<DWORD>(size), nullptr, nullptr, &count, &records, &length) &&
      count > 0) {
    readArchive(records, length, [&](CArchive& ar) {
      for (DWORD i = 0; i < count && i < 64; ++i) {
        CQvDwordMapField field;
        field.Serialize(ar);
      }
    });
  }
  return 0;
}
