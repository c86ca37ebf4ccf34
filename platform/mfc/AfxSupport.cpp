#include "platform/mfc/AfxSupport.h"

#include "platform/ui/DragDrop.h"

namespace {
// Whether AfxOleInit started OLE on this thread (so AfxOleTerm ends it once).
thread_local bool t_oleStarted = false;
}  // namespace

BOOL AfxOleInit() {
  if (t_oleStarted) return TRUE;
  HRESULT hr = ::OleInitialize(nullptr);
  if (FAILED(hr)) return FALSE;
  t_oleStarted = true;
  return TRUE;
}

void AfxOleTerm() {
  if (!t_oleStarted) return;
  t_oleStarted = false;
  ::OleUninitialize();
}

void AfxEnableControlContainer() {}

BOOL AfxInitRichEdit() {
  return TRUE;
}

HINSTANCE AfxLoadLibrary(LPCTSTR lpszModuleName) {
  return ::LoadLibrary(lpszModuleName);
}

BOOL AfxFreeLibrary(HINSTANCE hInstLib) {
  return ::FreeLibrary(hInstLib);
}
