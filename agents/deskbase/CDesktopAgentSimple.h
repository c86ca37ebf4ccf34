// Stand-in for the agent framework's desktop agent bases (DeskBase). A desktop agent moves records
// between one desktop table and the descriptors of the sync side; the application plug-ins
// override the table-specific slots.
#pragma once

#include "agents/condworks/CConduitEngineHolder.h"
#include "agents/deskbase/IPimDescriptor.h"
#include "agents/objagent/ObjAgent.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

class CDesktopAgentSimple : public CSchemaAware, public CDatumCreatorHolder, public CConduitEngineHolder {
 public:
  // Slots 0 and 1 are those of CSchemaAware.
  virtual long CreateTable(CDbTable*& table) = 0;                                                         // 2
  virtual bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record) = 0;                         // 3
  virtual bool PutModifyDescription(IPimDescriptor* descriptor, CDbRecord* record) = 0;                   // 4
  virtual void LogRecordData(CDbRecord* record, CString& text) = 0;                                       // 5
  virtual void GetDescription(IPimDescriptor* descriptor, CDbRecord* record) = 0;                         // 6
  virtual SmartPtr<CSchemaRecord> TranslateDbToSchema(CDbRecord* record, CSchemaDefinition* schema) = 0;  // 7
  virtual SmartPtr<IPimDescriptor> GetDescriptor(IDatum* datum) = 0;                                      // 8
  // A new record on the table; the caller deletes it.
  virtual CDbRecord* GetRecord(CDbTable* table) = 0;                                           // 9
  virtual CString GetArchiveExtention() = 0;                                                   // 10
  virtual bool PutDescription(IPimDescriptor* descriptor, CDbRecord* record, bool isNew) = 0;  // 11

  CString GetArchiveFileName() const { return archiveFileName; }
  CDbTable* GetTable() const { return table; }
  // When set, categories are handled by the category agents, not by the record agent.
  bool GetCategoryFlag() const { return categoryFlag; }
  void SetCategoryFlag(bool value) { categoryFlag = value; }

  // The names of the record's categories, separated by ",", into the descriptor.
  static void GetCategoriesFromRecord(IPimDescriptor* descriptor, CDbRecord* record);
  // The archive file beside the table: the table path less its extension, then the extension.
  static CString ArchivePath(const CString& tablePath, const CString& extension);

 protected:
  CDesktopAgentSimple(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                      INewsAgent* newsAgent, CDbTable* table, IDrainer* drainer, IQueryer* queryer);
  void SetArchiveFileName(const CString& name) { archiveFileName = name; }
  SmartPtr<CComentator> GetCommentator() const { return commentator; }

 private:
  SmartPtr<CComentator> commentator;
  SmartPtr<INewsAgent> newsAgent;
  CDbTable* table;  // the condition's table, not owned
  SmartPtr<IDrainer> drainer;
  SmartPtr<IQueryer> queryer;
  CString archiveFileName;
  bool categoryFlag = false;
};

class CDesktopCategoryAgent : public CSchemaAware, public CConduitEngineHolder {
 public:
  virtual long CreateTable(CDbTable*& table) = 0;
  CDbTable* GetTable() const { return table; }

 protected:
  CDesktopCategoryAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                        INewsAgent* newsAgent, CDbTable* table, bool flag);

 private:
  SmartPtr<CComentator> commentator;
  SmartPtr<INewsAgent> newsAgent;
  CDbTable* table;
  [[maybe_unused]] bool flag;
};

class CDesktopMembershipAgent : public CSchemaAware, public CConduitEngineHolder {
 public:
  // A new record on the table; the caller deletes it.
  virtual CDbRecord* GetRecord(CDbTable* table) = 0;
  CDbTable* GetTable() const { return table; }

 protected:
  CDesktopMembershipAgent(IConduitEngine* engine, CSchemaDefinition* schema, CComentator* commentator,
                          INewsAgent* newsAgent, CDbTable* table, bool flag);

 private:
  SmartPtr<CComentator> commentator;
  SmartPtr<INewsAgent> newsAgent;
  CDbTable* table;
  [[maybe_unused]] bool flag;
};
