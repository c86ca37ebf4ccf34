// IModuleViewHandover: what a module view takes over when another module hands the user to it: the
// category to show, the item to select and the flag that asks it to select that item again. The
// view consumes them when it is next activated. The Date Book's day pane writes them into the To Do
// and Address Book views; it finds a view by its window each time (CWnd::FromHandlePermanent, then
// a cast to this interface), so it never keeps the address of a view that may already be gone.
#pragma once

#include "platform/base/Base.h"

class IModuleViewHandover {
 public:
  virtual ~IModuleViewHandover();
  // -1: none.
  virtual LONG GetPendingCategory() const = 0;
  virtual void SetPendingCategory(LONG category) = 0;
  // -1: none.
  virtual LONG GetPendingItem() const = 0;
  virtual void SetPendingItem(LONG item) = 0;
  virtual BOOL GetReselect() const = 0;
  virtual void SetReselect(BOOL reselect) = 0;
};
