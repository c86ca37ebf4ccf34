/*
 * Moves contacts between address-table records and ContactDescriptor for a desktop agent.
 * GetDescription copies record fields into a descriptor, and the three-argument PutDescription
 * copies them back. Notes use CRLF line endings on the record side and LF on the descriptor side.
 * TranslateDbToSchema chains GetDescription with ConvertToSchema, and GetDescriptor goes the other
 * way, from a schema record to a descriptor. Both agents at the end only supply address tables and
 * records to their base classes. The constructor fixes the archive file name from the table path.
 */
#include "agents/contactdesk/CContactDeskAgentSimple.h"

#include <new>

#include "outside/tabula50/TabulaTypes.h"

namespace {

// Turns GetField's out-parameter into a return value, so a field can be passed straight to a
// setter.
CString TextField(const CDbRecord& record, int field) {
  CString text;
  record.GetField(field, text);
  return text;
}

}  // namespace

CContactDeskAgentSimple::CContactDeskAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema,
                                                 CComentator* commentator, INewsAgent* newsAgent,
                                                 CDbTable* table, const CString& tablePath, IDrainer* drainer,
                                                 IQueryer* queryer, bool)
    : CDesktopAgentSimple(engine, schema, commentator, newsAgent, table, drainer, queryer) {
  // For example, "C:\data\address.dat" gives "C:\data\address.aba", and "dir.v2/address" (no dot
  // in the file name) gives "dir.v2/address.aba".
  SetArchiveFileName(ArchivePath(tablePath, ".aba"));
}

long CContactDeskAgentSimple::CreateTable(CDbTable*& table) {
  // With nothrow, a failed allocation leaves the table null and returns -1; 0 means the table was
  // created and handed back through the reference.
  table = new (std::nothrow) CAddrTable;
  return table ? 0 : -1;
}

// Both the add and the modify entry forward here, so a new record and a modified one get the same
// fields written.
bool CContactDeskAgentSimple::PutDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  return PutDescription(descriptor, record, true);
}

bool CContactDeskAgentSimple::PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  return PutDescription(descriptor, record, false);
}

void CContactDeskAgentSimple::LogRecordData(CDbRecord* record, CString& text) {
  // The seven spaces indent the line; a null record yields only the indent.
  text = "       ";
  if (record) text += TextField(*record, eAddrLastName);
}

void CContactDeskAgentSimple::GetDescription(IPimDescriptor* descriptor, CDbRecord* record) {
  // If the descriptor is not a ContactDescriptor or the record is not an address record, the call
  // does nothing.
  auto* contact = dynamic_cast<ContactDescriptor*>(descriptor);
  auto* address = dynamic_cast<CAddrRecord*>(record);
  if (!contact || !address) return;
  contact->SetLastName(TextField(*address, eAddrLastName));
  contact->SetFirstName(TextField(*address, eAddrFirstName));
  contact->SetCompanyName(TextField(*address, eAddrCompany));
  // Notes are stored with CRLF and handed on with LF.
  contact->SetNote(IPimDescriptor::CRLFtoLF(TextField(*address, eAddrNote)));
  contact->SetCustom1(address->GetCustom(1));
  contact->SetCustom2(address->GetCustom(2));
  contact->SetCustom3(address->GetCustom(3));
  contact->SetCustom4(address->GetCustom(4));
  // Any true private flag becomes exactly 1.
  contact->SetIsPrivate(address->IsTrue(eAddrPrivate) ? 1 : 0);
  // Categories reach the descriptor as names joined by ",".
  GetCategoriesFromRecord(contact, address);
}

SmartPtr<CSchemaRecord> CContactDeskAgentSimple::TranslateDbToSchema(CDbRecord* record,
                                                                     CSchemaDefinition* schema) {
  // If the record is not an address record, GetDescription returns early and the schema record is
  // built from an empty descriptor.
  SmartPtr<ContactDescriptor> contact(new ContactDescriptor);
  GetDescription(contact.get(), record);
  return contact->ConvertToSchema(schema);
}

SmartPtr<IPimDescriptor> CContactDeskAgentSimple::GetDescriptor(IDatum* datum) {
  SmartPtr<ContactDescriptor> contact(new ContactDescriptor);
  // A datum that is not a schema record yields an empty descriptor.
  if (auto* record = dynamic_cast<CSchemaRecord*>(datum)) contact->ConvertFromSchema(record);
  return SmartPtr<IPimDescriptor>(contact.get());
}

CDbRecord* CContactDeskAgentSimple::GetRecord(CDbTable* table) {
  // Returns null when allocation fails; the caller owns and deletes the record.
  return new (std::nothrow) CAddrRecord(table);
}

bool CContactDeskAgentSimple::PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool) {
  auto* contact = dynamic_cast<ContactDescriptor*>(descriptor);
  auto* address = dynamic_cast<CAddrRecord*>(record);
  // On a type mismatch the record is left untouched and false is returned.
  if (!contact || !address) return false;
  address->SetField(eAddrLastName, contact->GetLastName());
  address->SetField(eAddrFirstName, contact->GetFirstName());
  address->SetField(eAddrCompany, contact->GetCompanyName());
  // Turns LF back into CRLF for the record; text that already has CRLF is not doubled.
  address->SetNote(IPimDescriptor::LFtoCRLF(contact->GetNote()));
  address->SetCustom(1, contact->GetCustom1());
  address->SetCustom(2, contact->GetCustom2());
  address->SetCustom(3, contact->GetCustom3());
  address->SetCustom(4, contact->GetCustom4());
  // Any nonzero private value sets the flag.
  address->SetBool(eAddrPrivate, contact->GetIsPrivate() != 0);
  return true;
}

CDbRecord* CAddrMembershipAgent::GetRecord(CDbTable* table) {
  // The membership agent's only table-specific slot: records on the address table.
  return new (std::nothrow) CAddrRecord(table);
}

long CContactDeskCategoryAgent::CreateTable(CDbTable*& table) {
  // The category agent's only table-specific slot: a new address table, 0 on success and -1 on
  // failed allocation.
  table = new (std::nothrow) CAddrTable;
  return table ? 0 : -1;
}
