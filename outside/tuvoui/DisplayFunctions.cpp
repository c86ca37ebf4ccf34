#include "outside/tuvoui/DisplayFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoTheme.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "platform/base/ResourceTemplates.h"

namespace skarn::tuvoui {

namespace {

std::vector<std::string>& diagnostics() {
  static std::vector<std::string> list;
  return list;
}

const skarn::res::Dialog* statusTemplate() {
  HINSTANCE module = resourceModule();
  HRSRC found = ::FindResource(module, MAKEINTRESOURCE(IDD_TUVOUI_STATUS), RT_DIALOG);
  return found ? static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)))
               : nullptr;
}

class CStatusDlg : public CDialog {
 public:
  CStatusDlg() { InitModalIndirect(statusTemplate(), nullptr); }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CString text, line, version;
    char path[MAX_PATH] = {};
    ::GetModuleFileName(resourceModule(), path, MAX_PATH);
    if (!Ordinal138(path, "FileVersion", &version)) version = "unknown";
    line.Format("UI library version %s\r\n", version.GetString());
    text += line;
    line.Format("Theme: %s\r\n", Theme::instance().displayName().GetString());
    text += line;
    line.Format("Interface font: %s, %d points\r\n", Theme::instance().uiFaceName().GetString(),
                Theme::instance().uiFontPoints());
    text += line;
    line.Format("Display colour depth: %d bits\r\n", Ordinal136());
    text += line;
    CString folder;
    AppGetInstalledDirectory(folder);
    line.Format("Installed in: %s\r\n", folder.GetString());
    text += line;
    SetDlgItemText(IDC_TUVOUI_STATUS_TEXT, text);
    return TRUE;
  }
};

}  // namespace

std::vector<std::string> takeDiagnostics() {
  return std::exchange(diagnostics(), {});
}

}  // namespace skarn::tuvoui

void DisplayError(LPCTSTR text, LPCTSTR diagnosticFormat, ...) {
  if (diagnosticFormat) {
    char diagnostic[1024];
    va_list arguments;
    va_start(arguments, diagnosticFormat);
    std::vsnprintf(diagnostic, sizeof diagnostic, diagnosticFormat, arguments);
    va_end(arguments);
    skarn::tuvoui::diagnostics().push_back(diagnostic);
  }
  AfxMessageBox(text ? text : "", MB_OK | MB_ICONEXCLAMATION);
}

void DisplayInvalidDateError(LPCTSTR format, LPCTSTR file, int line, LPCTSTR tag) {
  CString message;
  message.Format(format ? format : "%s: %d. %s", file ? file : "", line, tag ? tag : "");
  skarn::tuvoui::diagnostics().push_back(message.GetString());
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void DisplayStatusDialog() {
  skarn::tuvoui::CStatusDlg dialog;
  dialog.DoModal();
}

BOOL LaunchHelpShortcut(BOOL isHttp, LPCTSTR target) {
  skarn::HelpRequests::add({target ? target : "", isHttp ? 1u : 0u, 0});
  return TRUE;
}

BOOL LoadResourceBitmap(HINSTANCE instance, LPCTSTR name, CBitmap* bitmap, HPALETTE* palette) {
  if (palette) *palette = nullptr;
  if (!bitmap || !name) return FALSE;
  HINSTANCE module = instance ? instance : AfxFindResourceHandle(name, RT_BITMAP);
  HBITMAP loaded = ::LoadBitmap(module, name);
  if (!loaded) return FALSE;
  bitmap->DeleteObject();
  return bitmap->Attach(loaded);
}
