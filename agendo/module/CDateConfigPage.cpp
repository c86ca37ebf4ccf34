/*
 * Shows the Date Book options on a property page and writes them back. The work day start, week
 * start, alarm preset check, alarm advance and alarm unit are read from the desktop options before
 * the dialog opens. DoDataExchange moves these five settings between members and controls. The
 * preset check shows or hides the advance controls, and OnApply stores the five members back into
 * the same options object.
 */
#include "agendo/module/CDateConfigPage.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "platform/ui/UpDownControl.h"
#include "sharekit/CTuvoDesktopOptions.h"

IMPLEMENT_DYNCREATE(CDateConfigPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CDateConfigPage, CPropertyPage)
ON_BN_CLICKED(IDC_ALARM_PRESET, OnAlarmPresetClicked)
END_MESSAGE_MAP()

CDateConfigPage::CDateConfigPage() : CPropertyPage(IDD_DATE_CONFIG_PAGE) {}

void CDateConfigPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_WORKDAY_BEGINS, m_nWorkDayBegins);
  DDX_CBIndex(pDX, IDC_WEEK_BEGINS, m_nWeekBegins);
  DDX_Check(pDX, IDC_ALARM_PRESET, m_bAlarmPreset);
  DDX_Text(pDX, IDC_ALARM_ADVANCE, m_nAlarmAdvance);
  DDX_CBIndex(pDX, IDC_ALARM_UNIT, m_nAlarmUnit);
}

BOOL CDateConfigPage::OnInitDialog() {
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) {
    m_nWorkDayBegins = options->GetWorkDayBegins();
    m_nWeekBegins = options->GetWorkWeekBegins();
    m_bAlarmPreset = options->IsAlarmSet() ? 1 : 0;
    m_nAlarmAdvance = options->GetAlarmAdvance();
    m_nAlarmUnit = options->GetAlarmAdvUnit();
  }
  CPropertyPage::OnInitDialog();
  m_workDay.SubclassDlgItem(IDC_WORKDAY_BEGINS, this);
  m_weekStart.SubclassDlgItem(IDC_WEEK_BEGINS, this);
  FillWorkDayHours();
  // The page offers only two choices, so m_nWeekBegins is a combo index of 0 or 1.
  m_weekStart.AddString(CIntlTime::GetDayName(1, 0));
  m_weekStart.AddString(CIntlTime::GetDayName(2, 0));
  // Two characters allow at most 99, which matches the spin range set on the next line.
  SendDlgItemMessage(IDC_ALARM_ADVANCE, EM_LIMITTEXT, 2, 0);
  SendDlgItemMessage(IDC_ALARM_SPIN, UDM_SETRANGE32, 0, 99);
  // The members are transferred again now that both combo boxes have items, because a selection
  // index has no effect on an empty combo box.
  UpdateData(FALSE);
  // Applies the loaded check state, which shows or hides the advance controls and fills the unit
  // list.
  OnAlarmPresetClicked();
  return TRUE;
}

// Hours 0..13: "%d:00" on the 24-hour clock; else 12:00a, 1:00 to 11:00 and 1:00 (hour 13) each
// followed by a blank, and 12:00p.
void CDateConfigPage::FillWorkDayHours() {
  const BOOL clock24 = CIntlTime::Is24HrFormat();
  // Each item's index equals its hour, so m_nWorkDayBegins is an hour from 0 to 13.
  for (int hour = 0; hour <= 13; ++hour) {
    CString text;
    if (clock24)
      text.Format("%d:00", hour);
    else if (hour == 0)
      text = "12:00a";
    else if (hour == 12)
      text.Format("%d:00%c", 12, 'p');
    else
      text.Format("%d:00%c", hour > 12 ? hour - 12 : hour, ' ');
    m_workDay.AddString(text);
  }
}

BOOL CDateConfigPage::OnSetActive() {
  // The switch lives until the return, so the base activation runs while the module's resources
  // are selected.
  CResourceSwitch resources(skarn::agendo::library().resourceModule());
  return CPropertyPage::OnSetActive();
}

void CDateConfigPage::OnAlarmPresetClicked() {
  const BOOL show = IsDlgButtonChecked(IDC_ALARM_PRESET) != 0;
  for (UINT id : {IDC_ALARM_ADVANCE, IDC_ALARM_SPIN, IDC_ALARM_UNIT})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (!show) return;
  CWnd* units = GetDlgItem(IDC_ALARM_UNIT);
  // Items are added only while the list is empty, so repeated clicks do not add duplicates.
  if (units && units->SendMessage(CB_GETCOUNT) == 0)
    for (UINT id : {IDS_ALARM_UNIT_MINUTES, IDS_ALARM_UNIT_HOURS, IDS_ALARM_UNIT_DAYS})
      units->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadModuleString(id).GetString()));
  // An unknown unit, such as 5 read from the options, falls back to index 0, the first unit added.
  if (m_nAlarmUnit < 0 || m_nAlarmUnit > 2) m_nAlarmUnit = 0;
  if (units) units->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(m_nAlarmUnit));
}

BOOL CDateConfigPage::OnApply() {
  // All five settings are written, including unchanged ones, from the members as last exchanged
  // with the controls.
  if (CTuvoDesktopOptions* options = GetDesktopOptions()) {
    options->SetWorkDayBegins(m_nWorkDayBegins);
    options->SetWorkWeekBegins(m_nWeekBegins);
    options->SetAlarmSet(m_bAlarmPreset);
    options->SetAlarmAdvance(m_nAlarmAdvance);
    options->SetAlarmAdvUnit(m_nAlarmUnit);
  }
  return CPropertyPage::OnApply();
}
