// The To Do sync plug-in: the entry object the framework instantiates and the To Do conduit
// condition. To Do has no custom labels: custom-field and handheld-agent handling stay the
// framework's.
#pragma once

#include "agents/agentbridge/CPimCond.h"

class CToDoCondBase : public CPimCondBase {
 public:
  explicit CToDoCondBase(const CString& name) : CPimCondBase(name) {}
  SmartPtr<CPimCond> GetPimCond() override;
};

class CPimCondToDo : public CPimCond {
 public:
  static constexpr unsigned long kCategoryColumn = 51838;

  explicit CPimCondToDo(INewsAgent* agent);

  std::string ApplicationName() override { return "To Do"; }
  SmartPtr<CDesktopAgentSimple> GetDesktopDataAgent(IDrainer* drainer, IQueryer* queryer) override;
  SmartPtr<CDesktopMembershipAgent> GetDesktopMembershipAgent() override;
  SmartPtr<CDesktopCategoryAgent> GetDesktopCategoryAgent() override;
  std::string GetApplicationInsert() override { return "todo_"; }
  long CreateTable(CDbTable*& table) override;
};
