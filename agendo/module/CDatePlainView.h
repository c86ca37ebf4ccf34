// The Date Book's stand-in view until the Date Book views exist: a plain child view that passes the
// host's data path to the document and answers the document's "opened" message with the user change.
#pragma once

#include "platform/mfc/MFC.h"

class CDateDoc;

class CDatePlainView : public CView {
  DECLARE_DYNCREATE(CDatePlainView)

 public:
  CDateDoc* GetDocument() const;
  void OnDraw(CDC*) override {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
