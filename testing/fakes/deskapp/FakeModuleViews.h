// Stand-ins for the To Do and Address Book module views, for tests of a module that asks the other
// modules' views (it sends to every direct child of the main frame). Each is a hidden child window
// of the host, added as the component of its creator, and answers the requests from what the test
// put in its members. Both record the request codes they received.
#pragma once

#include <array>
#include <vector>

#include "platform/mfc/MFC.h"
#include "sharekit/ModuleViewHandover.h"

class CAddrTable;
class CDbCatMgr;
class CTodoTable;

namespace skarn::testing {

class TestHost;

// Answers WM_DESKTOP_COMPONENT_REQUEST 0 (table), 1 (list state), 3 (itself), 4 (reloaded table)
// and 5 (category manager); other codes write nothing. Replies 0.
class FakeTodoView : public CWnd, public IModuleViewHandover {
 public:
  // A hidden child of the host with that control id, added as the "todo" component.
  BOOL Create(TestHost& host, UINT id);

  CTodoTable* table = nullptr;
  CDbCatMgr* categories = nullptr;
  // The ten 32-bit values of the list state: 1, 1, show-due-only, hide-completed, hide-private,
  // category, sort order, record-completion-date, 1, first selected item.
  std::array<LONG, 10> listState{1, 1, 0, 0, 0, -3, 0, 0, 1, -1};
  // What the Date Book writes before it hands the user over.
  LONG pendingCategory = -3;
  LONG pendingItem = -1;
  BOOL reselect = FALSE;

  // IModuleViewHandover: the three members above.
  LONG GetPendingCategory() const override { return pendingCategory; }
  void SetPendingCategory(LONG category) override { pendingCategory = category; }
  LONG GetPendingItem() const override { return pendingItem; }
  void SetPendingItem(LONG item) override { pendingItem = item; }
  BOOL GetReselect() const override { return reselect; }
  void SetReselect(BOOL flag) override { reselect = flag; }

  int reloads = 0;
  std::vector<WPARAM> requests;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The address list state: the category and the selected item.
struct AddressListState {
  LONG category = -3;
  LONG selectedItem = -1;
};

// Answers WM_MODULE_ADDRESS_REQUEST 0 (table), 1 (list state), 2 (itself), 3 (its component's
// command id, as the reply) and 2001 (list-by mode into the 32-bit value at lParam).
class FakeAddressView : public CWnd, public IModuleViewHandover {
 public:
  // A hidden child of the host with that control id, added as the "addr" component.
  BOOL Create(TestHost& host, UINT id);

  CAddrTable* table = nullptr;
  AddressListState listState;
  LONG listBy = 0;
  LONG pendingCategory = -3;
  LONG pendingItem = -1;
  BOOL reselect = FALSE;

  // IModuleViewHandover: the three members above.
  LONG GetPendingCategory() const override { return pendingCategory; }
  void SetPendingCategory(LONG category) override { pendingCategory = category; }
  LONG GetPendingItem() const override { return pendingItem; }
  void SetPendingItem(LONG item) override { pendingItem = item; }
  BOOL GetReselect() const override { return reselect; }
  void SetReselect(BOOL flag) override { reselect = flag; }

  std::vector<WPARAM> requests;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT m_commandId = -1;
};

}  // namespace skarn::testing
