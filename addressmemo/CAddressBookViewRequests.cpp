// The Address Book view's answers to the other modules' requests (the Date Book asks for the table,
// the list's state and the view itself).
#include "addressmemo/CAddressBookView.h"

#include "sharekit/HostMessages.h"

LRESULT CAddressBookView::AnswerAddressRequest(WPARAM code, LPARAM lParam) {
  switch (code) {
    case ADDRESS_REQUEST_TABLE:
      if (lParam) *reinterpret_cast<CAddrTable**>(lParam) = GetAddrTable();
      return 0;
    case ADDRESS_REQUEST_LIST_STATE:
      if (lParam) {
        const int filter = m_filter.GetCurCatID();
        *reinterpret_cast<ADDRESS_LIST_STATE*>(lParam) = {filter == -1 ? CCategoryCombo::kAll : filter,
                                                          FirstSelectedItem()};
      }
      return 0;
    case ADDRESS_REQUEST_VIEW:
      if (lParam) *reinterpret_cast<CWnd**>(lParam) = this;
      return 0;
    case ADDRESS_REQUEST_COMMAND_ID: {
      CWnd* main = GetParent();
      return main ? main->SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_ADDRESS_COMMAND_ID, 0)
                  : -1;
    }
    case ADDRESS_REQUEST_LIST_BY:
      if (lParam) *reinterpret_cast<LONG*>(lParam) = kListByName;
      return 0;
    default:
      return 0;
  }
}
