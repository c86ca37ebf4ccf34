// The To Do desktop agents: records between the To Do table and To Do descriptors, categories and
// category membership.
#pragma once

#include "agents/deskbase/CDesktopAgentSimple.h"
#include "agents/taskbase/CToDoDescriptor.h"
#include "outside/tabula50/CTodoTable.h"

class CTaskDeskAgentSimple : public CDesktopAgentSimple {
 public:
  // The desktop blob of a To Do record.
  static constexpr int kBlobField = 10;

  // Binds the agent to one To Do table; tablePath also gives the archive name, which the tests
  // show as the same path ending in .tda.
  CTaskDeskAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                       INewsAgent* newsAgent, CDbTable* table, const CString& tablePath, IDrainer* drainer,
                       IQueryer* queryer);

  // Makes a new CTodoTable and returns 0 on success; the caller deletes the table.
  long CreateTable(CDbTable*& table) override;
  // Stores each line feed in the description and the note as CR LF.
  bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  // Returns false, and leaves the status at 0, when every field already matches; category names
  // are compared without regard to case.
  bool PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  // Appends the first 20 description bytes after leading spaces, then ", " and the priority.
  void LogRecordData(CDbRecord* record, CString& text) override;
  // Turns CR LF in the description and note back into line feeds.
  void GetDescription(IPimDescriptor* descriptor, CDbRecord* record) override;
  SmartPtr<CSchemaRecord> TranslateDbToSchema(CDbRecord* record, CSchemaDefinition* schema) override;
  SmartPtr<IPimDescriptor> GetDescriptor(IDatum* datum) override;
  CDbRecord* GetRecord(CDbTable* table) override;
  CString GetArchiveExtention() override { return ".tda"; }
  // With isNew set, category text such as " Work,Home" is trimmed and turned into ids in the order
  // written.
  bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool isNew) override;

  // Record to descriptor.
  static void GetDescription(CToDoDescriptor* descriptor, CTodoRecord& record);
  // Builds the schema record that goes into a sync site from a To Do record.
  static SmartPtr<CSchemaRecord> TranslateDbToSchema(CTodoRecord& record, CSchemaDefinition* schema);
};

class CTaskDeskCategoryAgent : public CDesktopCategoryAgent {
 public:
  CTaskDeskCategoryAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                         INewsAgent* newsAgent, CDbTable* table, bool flag)
      : CDesktopCategoryAgent(engine, schema, commentator, newsAgent, table, flag) {}
  // Makes the category table for the To Do kind.
  long CreateTable(CDbTable*& table) override;
};

class CToDoMembershipAgent : public CDesktopMembershipAgent {
 public:
  CToDoMembershipAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                       INewsAgent* newsAgent, CDbTable* table, bool flag)
      : CDesktopMembershipAgent(engine, schema, commentator, newsAgent, table, flag) {}
  // Returns a new CTodoRecord on the table; the caller deletes it.
  CDbRecord* GetRecord(CDbTable* table) override;
};
