// The address sync plug-in: the entry object the framework instantiates and the Address Book's
// conduit condition, which keeps the four custom-field labels equal on both sides.
#pragma once

#include "agents/agentbridge/CPimCond.h"

class CContactCondBase : public CPimCondBase {
 public:
  explicit CContactCondBase(const CString& name) : CPimCondBase(name) {}
  SmartPtr<CPimCond> GetPimCond() override;
};

class CPimCondAddr : public CPimCond {
 public:
  static constexpr unsigned long kCategoryColumn = 51838;
  // Custom field i (0-3) is schema column 6900 + 100 * i; on the handheld each column has the custom
  // label (property 82) and the label that stands when that is empty (property 80).
  static constexpr unsigned long kFirstLabelColumn = 6900;
  static constexpr int kCustomLabelProperty = 82;
  static constexpr int kDefaultLabelProperty = 80;
  // Mode bits: all desktop labels win; all handheld labels win. Option bit: an unset handheld label
  // is taken from the desktop.
  static constexpr unsigned short kModeDesktopWins = 0x2;
  static constexpr unsigned short kModeHandheldWins = 0x4;
  static constexpr unsigned short kOptionFillUnsetLabels = 0x2;

  explicit CPimCondAddr(INewsAgent* agent);

  std::string ApplicationName() override { return "Address Book"; }
  void SyncCustomFields(unsigned short mode, unsigned short options) override;
  SmartPtr<CHandheldDataAgent> CreateHandheldDataAgent(IConduitEngine* engine, CSchemaDefinition* schema,
                                                       CHandheldDataBase* database,
                                                       CDesktopAgentSimple* archiver,
                                                       CComentator* commentator, INewsAgent* newsAgent,
                                                       IDrainer* drainer, IQueryer* queryer,
                                                       IContinuation* continuation) override;
  SmartPtr<CDesktopAgentSimple> GetDesktopDataAgent(IDrainer* drainer, IQueryer* queryer) override;
  SmartPtr<CDesktopMembershipAgent> GetDesktopMembershipAgent() override;
  SmartPtr<CDesktopCategoryAgent> GetDesktopCategoryAgent() override;
  std::string GetApplicationInsert() override { return "addr_"; }
  long CreateTable(CDbTable*& table) override;
};
