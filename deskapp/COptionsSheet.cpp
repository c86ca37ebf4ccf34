/*
 * Builds the Options sheet from four pages that share one option set; the caller runs it and calls
 * SaveAccepted after OK.
 */
#include "deskapp/COptionsSheet.h"

#include "deskapp/OptionsSheetResource.h"
#include "sharekit/CTuvoDesktopOptions.h"

IMPLEMENT_DYNAMIC(COptionsSheet, CTuvoPropertySheet)

COptionsSheet::COptionsSheet(CTuvoDesktopOptions& options, CComponentManager& components, CUser* user)
    : CTuvoPropertySheet(IDS_OPTIONS_SHEET, nullptr, 0, TRUE, FALSE),
      m_general(options, components),
      m_security(options, user),
      m_tools(options, components),
      m_options(options) {
  AddPage(&m_general);
  AddPage(&m_security);
  AddPage(&m_alarms);
  AddPage(&m_tools);
}

// The option set is saved before the Alarms page writes its own values to the profile.
void COptionsSheet::SaveAccepted() {
  m_options.SaveOptions();
  m_alarms.UpdateProfile();
}
