// Stand-in for the agent framework's condition bases (AgentBridge). The framework makes one entry
// object (CPimCondBase) per application plug-in and asks it for a conduit condition per
// synchronisation; the condition names the application, owns its schema and desktop table and
// hands out the agents. Only the operations the plug-ins override or call are given, in their
// relative slot order.
#pragma once

#include <string>

#include "agents/condworks/CConduitEngineHolder.h"
#include "agents/condworks/CHandheldDataBase.h"
#include "agents/deskbase/CDesktopAgentSimple.h"
#include "agents/objagent/ObjAgent.h"

class CPimCond;

// A desktop table opened for one synchronisation, with its file path; owns the table.
class CDesktopTable : public virtual CRefCount {
 public:
  CDesktopTable(CDbTable* table, const CString& path) : table(table), path(path) {}
  ~CDesktopTable() override;
  CDesktopTable(const CDesktopTable&) = delete;
  CDesktopTable& operator=(const CDesktopTable&) = delete;
  CDbTable* GetTablePtr() const { return table; }
  CString GetFilePath() const { return path; }

 private:
  CDbTable* table;
  CString path;
};

class IContinuation : public virtual CRefCount {};

// The handheld side's record agent.
class CHandheldDataAgent : public virtual CRefCount {
 public:
  CHandheldDataAgent(IConduitEngine* engine, CSchemaDefinition* schema, CHandheldDataBase* database,
                     CDesktopAgentSimple* archiver, CComentator* commentator, INewsAgent* newsAgent,
                     IDrainer* drainer, IQueryer* queryer, IContinuation* continuation, bool flag);
  SmartPtr<CSchemaDefinition> GetSchema() const { return schema; }
  CDesktopAgentSimple* GetArchiver() const { return archiver; }
  bool GetFlag() const { return flag; }

 private:
  SmartPtr<IConduitEngine> engine;
  SmartPtr<CSchemaDefinition> schema;
  SmartPtr<CHandheldDataBase> database;
  CDesktopAgentSimple* archiver;
  bool flag;
};

class CPimCondBase : public INewsAgent {
 public:
  explicit CPimCondBase(const CString& name);
  CString GetName() const { return name; }
  // The engine every condition of this entry works with.
  SmartPtr<IConduitEngine> GetConduitEngine() const { return engine; }
  virtual SmartPtr<CPimCond> GetPimCond() = 0;  // slot 6

 private:
  CString name;
  SmartPtr<IConduitEngine> engine;
};

class CPimCond : public CSchemaAware,
                 public CDatumCreatorHolder,
                 public CConduitEngineHolder,
                 public CComentator,
                 public INewsAgent {
 public:
  virtual std::string ApplicationName() = 0;  // 3
  // The agent that keeps the archive of deleted records.
  virtual void SetArchiver(CDesktopAgentSimple* agent) {
    archiver = agent;
  }  // 14 (not counted: the agent holds the condition)
  // Nothing by default.
  virtual void SyncCustomFields(unsigned short mode, unsigned short options);  // 18
  virtual SmartPtr<CHandheldDataAgent> CreateHandheldDataAgent(
      IConduitEngine* engine, CSchemaDefinition* schema, CHandheldDataBase* database,
      CDesktopAgentSimple* archiver, CComentator* commentator, INewsAgent* newsAgent, IDrainer* drainer,
      IQueryer* queryer,
      IContinuation* continuation);                                                                     // 19
  virtual SmartPtr<CDesktopAgentSimple> GetDesktopDataAgent(IDrainer* drainer, IQueryer* queryer) = 0;  // 21
  virtual SmartPtr<CDesktopMembershipAgent> GetDesktopMembershipAgent() = 0;                            // 22
  virtual SmartPtr<CDesktopCategoryAgent> GetDesktopCategoryAgent() = 0;                                // 23
  virtual std::string GetApplicationInsert() = 0;                                                       // 47
  virtual long CreateTable(CDbTable*& table) = 0;                                                       // 72

  SmartPtr<CDesktopTable> GetDesktopTable() const { return desktopTable; }
  SmartPtr<CHandheldDataBase> GetHandheldDatabase() const { return handheldDatabase; }
  CDesktopAgentSimple* GetArchiver() const { return archiver; }
  // The framework opens these for a synchronisation.
  void SetDesktopTable(CDesktopTable* table) { desktopTable = table; }
  void SetHandheldDatabase(CHandheldDataBase* database) { handheldDatabase = database; }

 protected:
  CPimCond(CSchemaDefinition* schema, INewsAgent* agent);
  // Adds a category column (a vector of texts) with that ID to the condition's schema.
  void AddCategoryColumn(unsigned long columnID);
  void SetDatumCreator(IDatumCreator* creator) { SetHeldCreator(creator); }

 private:
  SmartPtr<INewsAgent> newsAgent;
  CDesktopAgentSimple* archiver = nullptr;
  SmartPtr<CDesktopTable> desktopTable;
  SmartPtr<CHandheldDataBase> handheldDatabase;
};
