// Holds the conduit engine an agent or condition works with.
#pragma once

#include "agents/condworks/IConduitEngine.h"

class CConduitEngineHolder : public virtual CRefCount {
 public:
  SmartPtr<IConduitEngine> GetConduitEngine() const { return engine; }

 protected:
  explicit CConduitEngineHolder(IConduitEngine* engine) : engine(engine) {}
  void SetConduitEngine(IConduitEngine* newEngine) { engine = newEngine; }

 private:
  SmartPtr<IConduitEngine> engine;
};
