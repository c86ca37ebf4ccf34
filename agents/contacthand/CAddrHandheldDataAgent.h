// Stand-in for the outside contact handheld agent (ContactHand).
#pragma once

#include "agents/agentbridge/CPimCond.h"

class CAddrHandheldDataAgent : public CHandheldDataAgent {
 public:
  using CHandheldDataAgent::CHandheldDataAgent;
};
