// The memo desktop agents: records between the memo table and memo descriptors, categories and
// category membership.
#pragma once

#include "agents/deskbase/CDesktopAgentSimple.h"
#include "outside/tabula50/CMemTable.h"
#include "plugins/notebase/CMemoDescriptor.h"

// Memo desktop data agent. Its archive name is fixed at construction from tablePath, so that path
// decides where the archive goes.
class CNoteDeskAgentSimple : public CDesktopAgentSimple {
 public:
  CNoteDeskAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                       INewsAgent* newsAgent, CDbTable* table, const CString& tablePath, IDrainer* drainer,
                       IQueryer* queryer);

  long CreateTable(CDbTable*& table) override;
  // This and PutModifyDescription forward to the three-argument overload, one as a new record and
  // the other as a modify.
  bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  bool PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  void LogRecordData(CDbRecord* record, CString& text) override;
  void GetDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  SmartPtr<CSchemaRecord> TranslateDbToSchema(CDbRecord* record, CSchemaDefinition* schema) override;
  SmartPtr<IPimDescriptor> GetDescriptor(IDatum* datum) override;
  CDbRecord* GetRecord(CDbTable* table) override;
  // The constructor calls this through a qualified call to build the archive file name.
  CString GetArchiveExtention() override { return ".mpa"; }
  bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool isNew) override;

  // Record to descriptor.
  static void GetDescription(CMemoDescriptor* descriptor, CMemRecord& record);
  // Builds a fresh memo descriptor from the record and converts it with the given schema.
  static SmartPtr<CSchemaRecord> TranslateDbToSchema(CMemRecord& record, CSchemaDefinition* schema);
};

// Supplies memo tables to the category machinery; flag is passed to the base unchanged.
class CNoteDeskCategoryAgent : public CDesktopCategoryAgent {
 public:
  CNoteDeskCategoryAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                         INewsAgent* newsAgent, CDbTable* table, bool flag)
      : CDesktopCategoryAgent(engine, schema, commentator, newsAgent, table, flag) {}
  long CreateTable(CDbTable*& table) override;
};

// Supplies memo records to the membership machinery.
class CMemoMembershipAgent : public CDesktopMembershipAgent {
 public:
  CMemoMembershipAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                       INewsAgent* newsAgent, CDbTable* table, bool flag)
      : CDesktopMembershipAgent(engine, schema, commentator, newsAgent, table, flag) {}
  CDbRecord* GetRecord(CDbTable* table) override;
};
