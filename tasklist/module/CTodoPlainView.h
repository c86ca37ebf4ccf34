// The To Do module's stand-in view, used while the module is built without its list view: a plain
// child view that passes the host's data path to the document. It has no list.
#pragma once

#include "platform/mfc/MFC.h"
#include "tasklist/module/TodoListHolder.h"

class CTodoDoc;

class CTodoPlainView : public CView, public ITodoListHolder {
  DECLARE_DYNCREATE(CTodoPlainView)

 public:
  CTodoDoc* GetDocument() const;
  void OnDraw(CDC*) override {}
  CTaskList* GetTodoList() override { return nullptr; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
