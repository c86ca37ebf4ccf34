// Reads arbitrary bytes as a record table file (memo and generic tables) and as a record
// clipboard block: any input must end in a clean refusal or a table, never a crash, overrun or
// huge allocation.
#include <cstdint>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#ifdef SKARN_RECTABLES_CLASSIC
  readArchive(data, size, [](CArchive& ar) {
    CQvMemoTable memo;
    memo.SerializeNew(ar, 1);
  });
  readArchive(data, size, [](CArchive& ar) {
    CVekTable vek;
    vek.SerializeNew(ar, 1);
  });
  readArchive(data, size, [](CArchive& ar) {
    CQvDateBkTable dateBook;
    dateBook.SerializeNew(ar, 1);
  });
  readArchive(data, size, [](CArchive& ar) {
    CQvToDoTable toDo;
    toDo.SerializeNew(ar, 1);
  });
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
