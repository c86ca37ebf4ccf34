/*
 * Runs a status dialog whose template is the IDD_TUVOUI_STATUS dialog resource in the UI library's
 * resource module. When the dialog opens, its text control is filled from StatusText. That text is
 * built line by line, each ending in CR LF: the version read from the module file, the theme name,
 * the interface font and its size, the colour depth given by Ordinal136, and the installed folder.
 */
#include "outside/tuvoui/CStatusDlg.h"

#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoTheme.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "platform/base/ResourceTemplates.h"

namespace {
const skarn::res::Dialog* statusTemplate() {
  HINSTANCE module = skarn::tuvoui::resourceModule();
  HRSRC found = ::FindResource(module, MAKEINTRESOURCE(IDD_TUVOUI_STATUS), RT_DIALOG);
  // The result points into the loaded resource itself; it is null when the resource is not found.
  return found ? static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)))
               : nullptr;
}
}  // namespace

CStatusDlg::CStatusDlg(CWnd* parent) {
  InitModalIndirect(statusTemplate(), parent);
}

CString CStatusDlg::StatusText() {
  using skarn::tuvoui::Theme;
  CString text, line, version;
  char path[MAX_PATH] = {};
  ::GetModuleFileName(skarn::tuvoui::resourceModule(), path, MAX_PATH);
  // When Ordinal138 reports failure, the version line shows "unknown".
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
  return text;
}

BOOL CStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_TUVOUI_STATUS_TEXT, StatusText());
  // TRUE lets the dialog manager give the focus to the first tab stop.
  return TRUE;
}
