// Shortcuts (components of kind 4): a file, program or address from a "ShortCuts" registration,
// handed to the system shell when chosen.
#pragma once

#include <string>
#include <vector>

#include "deskapp/CComponent.h"
#include "deskapp/ExtensionRecord.h"

class CComponentShortcut : public CComponent {
  DECLARE_DYNAMIC(CComponentShortcut)

 public:
  CComponentShortcut(CComponentManager* manager, const ExtensionRecord& record, int slot);

  void Load() override {}
  void Unload() override {}
  // Image 0 from the registered file, else the icon of the program that opens the action string
  // (when no file is registered), else the built-in shortcut picture; images 1-3 from their files.
  BOOL LoadBitmaps(std::array<CBitmap, 4>& images) override;
  // The bar text, else "Default"; the menu text, else the (empty) default menu text.
  BOOL GetBarText(CString* out) override;
  BOOL GetMenuText(CString* out) override;
  BOOL IsReady() override { return TRUE; }

  // Hands the action string to the system shell with the parameters (BuildParameters, for the
  // current user, or none) in the data directory. TRUE.
  BOOL Execute(CUser* currentUser);
  // The parameters for the current user: the registered arguments split into arguments first,
  // then in each the token %USERNAME% (any case) becomes the user's name and any other token
  // nothing; joined again so each argument stays one. Empty when a token is left open.
  static CString BuildParameters(const CString& arguments, const CString& userName);

  ExtensionRecord m_record;
};
