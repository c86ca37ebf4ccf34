// Which event property sheets of the module are open. A sheet holds a CEventSheetScope while its
// modal loop runs; the views ask IsEventSheetOpen before they reload the events a sheet may be
// editing and hand WhenNoEventSheet what must wait until the last sheet has closed. UI thread only.
#pragma once

#include <functional>

#include "platform/base/Base.h"

class CEventSheetScope {
 public:
  CEventSheetScope();
  ~CEventSheetScope();
  CEventSheetScope(const CEventSheetScope&) = delete;
  CEventSheetScope& operator=(const CEventSheetScope&) = delete;
};

BOOL IsEventSheetOpen();
// Runs the action at once when no sheet is open, else when the last open sheet closes.
void WhenNoEventSheet(std::function<void()> action);
