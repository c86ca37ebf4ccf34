// What the common dialogs share: their extended error, templates, control texts and hooks.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/CommonDialogs.h"

namespace skarn::commdlg {

void setError(DWORD error);
// The caller's template: a named dialog of a module, or (with a "template handle" flag) the
// template itself passed as the handle. Null with CDERR_FINDRESFAILURE set when it is missing.
const res::Dialog* callerTemplate(HINSTANCE instance, LPCSTR name);
std::string itemText(HWND dlg, int id);
void showItem(HWND dlg, int id, bool show);
void enableItem(HWND dlg, int id, bool enable);
bool isChecked(HWND dlg, int id);
void check(HWND dlg, int id, bool on);
// Copies text into a caller's buffer of `size` bytes (cut to fit, always terminated).
void copyOut(const std::string& text, char* buffer, size_t size);
// A control of a dialog template, in dialog units.
res::DialogItem item(const char* cls, const char* text, int id, DWORD style, short x, short y, short cx,
                     short cy);
// Puts a device mode or device names into the caller's block when it is large enough, else into
// a new block (the old one is freed).
void storeDevMode(HGLOBAL& block, const DEVMODE& mode);
void storeDevNames(HGLOBAL& block, const PrinterInfo& printer);
// The printer the blocks name, when it exists; else the default printer.
PrinterInfo printerOf(HGLOBAL devNames, HGLOBAL devMode, const std::vector<PrinterInfo>& printers);
// The blocks' device mode when it belongs to `printer`, else the printer's default one.
DEVMODE devModeFor(const PrinterInfo& printer, HGLOBAL devMode);
// The paper sizes the dialogs offer.
struct Paper {
  short id;
  const char* name;
};
const std::vector<Paper>& papers();

// The dialog procedure a hook gets, when it stands for the dialog's own procedure.
using Hook = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
inline INT_PTR callHook(Hook hook, HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  return hook ? static_cast<INT_PTR>(hook(dlg, msg, wParam, lParam)) : 0;
}

}  // namespace skarn::commdlg
