// The desktop's Options sheet (Tools, Options): General, Security, Alarms and Tools. Each shown
// page stores its values into the option set when the sheet is closed with OK; then the option set
// is saved and the Alarms page's values go to the profile.
#pragma once

#include "deskapp/CAlarmsPage.h"
#include "deskapp/CMainConfigPage.h"
#include "deskapp/CSecurityPage.h"
#include "deskapp/CToolsPage.h"
#include "outside/tuvoui/CTuvoPropertySheet.h"

class COptionsSheet : public CTuvoPropertySheet {
  DECLARE_DYNAMIC(COptionsSheet)

 public:
  COptionsSheet(CTuvoDesktopOptions& options, CComponentManager& components, CUser* user);

  // After OK: the option set saved, the alarm values written.
  void SaveAccepted();

  CMainConfigPage m_general;
  CSecurityPage m_security;
  CAlarmsPage m_alarms;
  CToolsPage m_tools;

 private:
  CTuvoDesktopOptions& m_options;
};
