/*
 * Creates each fake view as a zero-size hidden child of the test host and registers it as a
 * component. Each view then answers its module's request message by writing a member the test set
 * into the buffer that lParam points at. Every request code, known or not, is appended to
 * `requests` before the switch.
 */
#include "testing/fakes/deskapp/FakeModuleViews.h"

#include "sharekit/HostMessages.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace skarn::testing {

namespace {

BOOL createChild(CWnd& view, TestHost& host, UINT id) {
  return view.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), &host, id);
}

// Writes `value` as a T into the caller's buffer; a zero lParam writes nothing, so a request still
// counts (and reloads still grows) without a buffer.
template <class T>
void answer(LPARAM lParam, T value) {
  if (lParam) *reinterpret_cast<T*>(lParam) = value;
}

}  // namespace

BOOL FakeTodoView::Create(TestHost& host, UINT id) {
  if (!createChild(*this, host, id)) return FALSE;
  host.addFakeComponent(this, DESKTOP_CREATOR_TODO, "&To Do List");
  return TRUE;
}

LRESULT FakeTodoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DESKTOP_COMPONENT_REQUEST) return CWnd::WindowProc(message, wParam, lParam);
  requests.push_back(wParam);
  switch (wParam) {
    case TODO_REQUEST_TABLE:
      answer(lParam, table);
      break;
    case TODO_REQUEST_LIST_STATE:
      answer(lParam, listState);
      break;
    case TODO_REQUEST_VIEW:
      // The explicit type makes the buffer receive a CWnd pointer rather than a FakeTodoView
      // pointer.
      answer<CWnd*>(lParam, this);
      break;
    case TODO_REQUEST_RELOADED_TABLE:
      ++reloads;
      answer(lParam, table);
      break;
    case TODO_REQUEST_CATEGORIES:
      answer(lParam, categories);
      break;
    default:
      break;
  }
  return 0;
}

BOOL FakeAddressView::Create(TestHost& host, UINT id) {
  if (!createChild(*this, host, id)) return FALSE;
  HostComponent* component = host.addFakeComponent(this, DESKTOP_CREATOR_ADDRESS, "&Address Book");
  // The id follows from the slot the host gave the component; for example, slot 2 gives
  // DESKTOP_COMPONENT_COMMAND_BASE + 2.
  m_commandId = DESKTOP_COMPONENT_COMMAND_BASE + component->slot;
  return TRUE;
}

LRESULT FakeAddressView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_MODULE_ADDRESS_REQUEST) return CWnd::WindowProc(message, wParam, lParam);
  requests.push_back(wParam);
  switch (wParam) {
    case ADDRESS_REQUEST_TABLE:
      answer(lParam, table);
      break;
    case ADDRESS_REQUEST_LIST_STATE:
      answer(lParam, listState);
      break;
    case ADDRESS_REQUEST_VIEW:
      answer<CWnd*>(lParam, this);
      break;
    case ADDRESS_REQUEST_COMMAND_ID:
      // This request answers through the return value, not lParam; before Create succeeds the
      // reply is -1.
      return m_commandId;
    case ADDRESS_REQUEST_LIST_BY:
      answer(lParam, listBy);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace skarn::testing
