/*
 * Fits the shared PIM run to the address book. The constructor gives the base an address record
 * converter built on the language library. Table creation makes address tables that share the
 * user's table's phone layout. Archives take the ".ABA" extension, and a log line names a record
 * by its last name, first name and company.
 */
#include "conduits/common/CAddressSyncRunner.h"

#include <cstring>

#include "conduits/common/CAddressRecordConverter.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tuvocmn/TextChecks.h"

CAddressSyncRunner::CAddressSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties,
                                       HINSTANCE language)
    : CPimSyncRunner(callback, properties, language,
                     std::make_unique<CAddressRecordConverter>(reinterpret_cast<LONG_PTR>(language))) {}

CAddressSyncRunner::~CAddressSyncRunner() = default;

// A null buffer or a size below 1 leaves the buffer as it is; otherwise the copied bytes are ended
// with a zero.
void CAddressSyncRunner::GetConduitTitle(char* buffer, int size) {
  if (!buffer || size <= 0) return;
  CString title = m_log.String(IDS_ADDRESS_BOOK);
  size_t n = size_t(validate_number_dec(title.GetString(), size - 1));
  std::memcpy(buffer, title.GetString(), n);
  buffer[n] = 0;
}

int CAddressSyncRunner::CreateDesktopTable(std::unique_ptr<CDbTable>* table) {
  if (!table) return -1;
  auto created = std::make_unique<CAddrTable>();
  // The working, archive and backup tables keep their phones as the user's table does, so a record
  // moves between them field for field.
  if (table != &m_main && m_main && m_main->IsPreTundrel()) created->SetPreTundrel(TRUE);
  *table = std::move(created);
  return CPimSyncRunner::CreateDesktopTable(table);
}

void CAddressSyncRunner::SetArchiveExtension() {
  m_archiveExtension = ".ABA";
}

// Empty fields are skipped without a separator: last name "Smith", no first name and company
// "Acme" give seven spaces, then "Smith, Acme".
CString CAddressSyncRunner::FormatRecordForLog(CDbRecord& record) {
  struct Part {
    int field;
    int limit;
  };
  static constexpr Part kParts[] = {{eAddrLastName, 20}, {eAddrFirstName, 20}, {eAddrCompany, 30}};
  CString text = "       ";
  bool first = true;
  for (const Part& part : kParts) {
    CString value;
    record.GetField(part.field, value);
    if (value.IsEmpty()) continue;
    if (!first) text += ", ";
    text += CString(value.Left(validate_number_dec(value.GetString(), part.limit)));
    first = false;
  }
  return text;
}
