// Stand-in for the outside contact desktop agents (ContactDesk): address records between the
// address table and contact descriptors.
#pragma once

#include "agents/contactbase/ContactDescriptor.h"
#include "agents/deskbase/CDesktopAgentSimple.h"
#include "outside/tabula50/CAddrTable.h"

// Fills the desktop agent's table-specific slots for the address table, mapping CAddrRecord fields
// to ContactDescriptor.
class CContactDeskAgentSimple : public CDesktopAgentSimple {
 public:
  // tablePath decides where the archive file goes; the other arguments go to the base class.
  CContactDeskAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                          INewsAgent* newsAgent, CDbTable* table, const CString& tablePath, IDrainer* drainer,
                          IQueryer* queryer, bool flag);

  long CreateTable(CDbTable*& table) override;
  bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  bool PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  void LogRecordData(CDbRecord* record, CString& text) override;
  void GetDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  SmartPtr<CSchemaRecord> TranslateDbToSchema(CDbRecord* record, CSchemaDefinition* schema) override;
  SmartPtr<IPimDescriptor> GetDescriptor(IDatum* datum) override;
  CDbRecord* GetRecord(CDbTable* table) override;
  // Must match the ".aba" the constructor passes to ArchivePath, since both are separate literals.
  CString GetArchiveExtention() override { return ".aba"; }
  // The field copy happens here; the two-argument add and modify overloads both forward to it.
  bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool isNew) override;
};

// Supplies address records for category membership.
class CAddrMembershipAgent : public CDesktopMembershipAgent {
 public:
  CAddrMembershipAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                       INewsAgent* newsAgent, CDbTable* table, bool flag)
      : CDesktopMembershipAgent(engine, schema, commentator, newsAgent, table, flag) {}
  CDbRecord* GetRecord(CDbTable* table) override;
};

// Supplies a new address table to the category base agent.
class CContactDeskCategoryAgent : public CDesktopCategoryAgent {
 public:
  CContactDeskCategoryAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                            INewsAgent* newsAgent, CDbTable* table, bool flag)
      : CDesktopCategoryAgent(engine, schema, commentator, newsAgent, table, flag) {}
  long CreateTable(CDbTable*& table) override;
};
