// Process set-up calls a program makes from InitInstance, and libraries loaded on demand.
//
// - AfxOleInit starts OLE (and with it COM) on the calling thread; the application's ExitInstance
//   ends it again (AfxOleTerm). TRUE when OLE runs on the thread, also when it already did.
// - AfxEnableControlContainer: windows here never host embedded controls, so there is nothing to
//   enable; the call does nothing.
// - AfxInitRichEdit: no window of this system is a rich-text edit control, so there is nothing to
//   load; the call succeeds at once.
// - AfxLoadLibrary / AfxFreeLibrary are LoadLibrary / FreeLibrary (the library's DllMain runs as
//   there; an extension library joins the resource chain from it).
#pragma once
#include "platform/base/Base.h"

BOOL AfxOleInit();
// Ends what AfxOleInit started on this thread; nothing when it started nothing.
void AfxOleTerm();
void AfxEnableControlContainer();
BOOL AfxInitRichEdit();

HINSTANCE AfxLoadLibrary(LPCTSTR lpszModuleName);
BOOL AfxFreeLibrary(HINSTANCE hInstLib);
