// External programs (components of kind 2): a program registered under an "Application..." key of
// the per-user configuration key, started by the main frame when chosen (CExternalProgram).
#pragma once

#include "deskapp/CComponent.h"

class CComponentApp : public CComponent {
  DECLARE_DYNAMIC(CComponentApp)

 public:
  // name: the program path; display: the bar and menu text ("Name").
  CComponentApp(CComponentManager* manager, const CString& program, DWORD creator, int slot,
                const CString& display, const CString& arguments);

  // Whether the program file exists.
  void Load() override;
  void Unload() override {}
  // Image 0 from the program's icon, else the built-in shortcut picture.
  BOOL LoadBitmaps(std::array<CBitmap, 4>& images) override;
  // The display text; FALSE when it is empty.
  BOOL GetBarText(CString* out) override;
  BOOL GetMenuText(CString* out) override;
  BOOL GetProgramPath(CString* out) override;

  BOOL IsProgramFound() const { return m_bProgramFound; }

  CString m_strDisplay;

 private:
  BOOL m_bProgramFound = FALSE;
};
