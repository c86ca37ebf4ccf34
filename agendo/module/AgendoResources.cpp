// The Date Book's resources: strings, the options page, the menus and the pictures (agendo/res). The module
// and its language library "AGENDOLANG.DLL" both register this table.
#include <vector>

#include "agendo/module/AgendoResource.h"
#include "agendo/module/DateZoneTable.h"
#include "agendo/res/AgendoPictures.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WinUser.h"

namespace {

// Each entry pairs a resource id with its text. The object model's error texts carry bare numbers
// with no constant in AgendoResource.h, so any code asking for them must use these same numbers.
// The document template string is split into fields at each newline, so the number and order of
// its parts must be kept. The placeholders differ: the counts use %d and the no-events text uses
// %1, so each text must keep the kind of placeholder its caller formats with.
const skarn::res::String kFixedStrings[] = {
    {IDR_DATE_DOC_TEMPLATE, "\n\n\nvCal File (*.vcs)\n.vcs\nTuvoDesktop.VCal\nVCal Document"},
    {IDS_DATE_SHORT_NAME, "Date"},
    {IDS_DATE_MENU_NAME, "&Date Book"},
    {IDS_DATE_DOC_TITLE, "Date Book"},
    {IDS_ARCHIVE_FILTER, "Date Book Archive (*.DBA) | *.DBA ||"},
    {IDS_ARCHIVE_TITLE, "Open Date Book Archive"},
    {IDS_ALARM_UNIT_MINUTES, "Minute(s) before"},
    {IDS_ALARM_UNIT_HOURS, "Hour(s) before"},
    {IDS_ALARM_UNIT_DAYS, "Day(s) before"},
    {IDS_VCAL_FILTER, "vCal File (*.vcs)|*.vcs||"},
    {IDS_VCAL_IMPORT_ERROR,
     "An error occurred while importing the vCal file. The file may not be a valid vCal file."},
    {IDS_VCAL_EXPORT_PRIVATE, "This record is private and masking is turned on. Cannot export this event."},
    {IDS_MAIL_PRIVATE, "This record is private and masking is turned on. Cannot mail this event."},
    {IDS_MAIL_ATTACHMENT_ERROR,
     "An error occurred while creating the vCal attachment for the e-mail message."},
    {IDS_MAIL_SEND_ERROR,
     "An error occurred while sending the e-mail message. Make sure your e-mail client software is set up "
     "correctly."},
    {IDS_MAIL_ATTACHMENT_NAME, "Event.vcs"},
    {IDS_INVALID_DATES_REPAIRED,
     "One or more Date Book event entries had invalid dates.\nThe events have been repaired and moved to "
     "1/1/1971."},
    {IDS_REPAIRED_PREFIX, "[Repaired]"},
    {IDS_CATEGORY_BUSINESS, "Business"},
    {IDS_CATEGORY_PERSONAL, "Personal"},
    {IDS_VCAL_IMPORT_COUNT, "%d events will be imported."},
    {IDS_VCAL_IMPORTED, "%d event(s) imported."},
    {IDS_ICAL_IMPORT_ERROR,
     "An error occurred while importing the iCalendar file. The file may not be a valid iCalendar file."},
    {IDS_VCAL_NO_EVENTS, "The calendar file holds no events, so nothing was imported:\n\n%1"},
    {IDS_LAST_ZONE_END, "The last time zone"},
    // Error texts of the object model.
    {32950, "An invalid argument (NULL) was passed to the method or property."},
    {32951, "An unexpected error occurred."},
    {32952, "The system limit of 16 categories has already been reached. You cannot create more categories"},
    {32953, "The specified category already exists."},
    {32958, "An invalid Category name was specified"},
    {32959, "An invalid Record ID was specified. Note that 0 is not a valid record id."},
    {32961, "This record has already been deleted. You cannot get and set properties on deleted records"},
    {32962,
     "The specified value is not a valid date. Tuvo OS Desktop 4.1 supports dates within the range Jan 1, "
     "1970 to "
     "Dec 31, 2031."},
    {32963, "The specified index is out of range. Note that collection indices are 0 based."},
    {32964,
     "The Category name is invalid. Category names should be non-empty, 15 characters maximum, without "
     "leading "
     "and trailing blanks."},
    {32965, "This method/property is currently not implemented."},
    {32966,
     "An invalid Alarm Unit was specified. Valid values are 0 (minutes), 1 (hours), and 2 (days). See "
     "EnumEventAlarmUnit for more information."},
    {32967,
     "An invalid Alarm Time was specified. Valid alarm time is in the 0 to 99 range (both inclusive)."},
    {32968,
     "An invalid Repeat interval was specified. Valid Repeat intervals are in the range 1 - 99 (both "
     "inclusive)"},
    {32969, "An invalid Private Flag was specified. Valid values are 0 and 1."},
    {32970, "Atleast one of the required Agendo fields has to be non-empty."},
    {32971, "The Start Date is later than the End Date"},
    {32972, "Start Date and End Date are on different days. Tuvo OS Desktop cannot handle multi-day events."},
    {32973, "An invalid Untimed Flag was specified. Valid values are 0 and 1."},
    {32974, "An invalid Alarm Flag was specified. Valid values are 0 and 1."},
    {32975, "An invalid Archive Flag was specified. Valid values are 0 and 1."},
    {32976,
     "An invalid Repeat Type was specified. Valid values are between 0 and 5 (both inclusive). See "
     "EnumEventRepeatType for more information."},
    {32977,
     "An invalid Day Mask Flag was specified. Day Mask is a value between 1 and 127 (both inclusive). See "
     "EnumDayBits for more information."},
    {32978, "Add Exception failed. One reason could be that the exception you are adding already exists."},
    {32979,
     "Remove Exception failed. One reason could be that you are trying to remove an exception that does not "
     "exist."},
    {32980, "The Repeat End Date is earlier than the Event End Date."},
    {32981, "You are setting alarm information for an event which does not have an alarm."},
};

// Puts the fixed strings first, then one display name for each entry of kDateZones under
// consecutive ids starting at IDS_FIRST_ZONE; with three zones, ids 7000, 7001 and 7002 are added.
// IDS_LAST_ZONE_END (7101) is one of the fixed strings, so the zone table must hold at most 101
// entries for the zone ids not to reach it.
std::vector<skarn::res::String> allStrings() {
  std::vector<skarn::res::String> strings(std::begin(kFixedStrings), std::end(kFixedStrings));
  for (size_t i = 0; i < kDateZones.size(); ++i)
    strings.push_back({IDS_FIRST_ZONE + static_cast<UINT>(i), kDateZones[i].displayName});
  return strings;
}

// The style shared by the page's input controls: visible children that the Tab key reaches. The
// labels leave WS_TABSTOP out, so focus passes over them.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Each label comes just before the control it names, so the & letter in the label moves focus to
// that control. The combo box heights (120 and 60) include the dropped list, not only the closed
// box.
const skarn::res::DialogItem kConfigItems[] = {
    {"STATIC", "Work&day begins:", 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 10, 12, 70, 10},
    {"COMBOBOX", "", IDC_WORKDAY_BEGINS, kChild | 0x0003 /* CBS_DROPDOWNLIST */ | WS_VSCROLL, 0, 85, 10, 60,
     120},
    {"STATIC", "&Week begins:", 0xFFFF, WS_CHILD | WS_VISIBLE, 0, 10, 32, 70, 10},
    {"COMBOBOX", "", IDC_WEEK_BEGINS, kChild | 0x0003 | WS_VSCROLL, 0, 85, 30, 60, 60},
    {"BUTTON", "Alarm &preset:", IDC_ALARM_PRESET, kChild | 0x0003 /* BS_AUTOCHECKBOX */, 0, 10, 52, 70, 10},
    {"EDIT", "", IDC_ALARM_ADVANCE, kChild | WS_BORDER | 0x2000 /* ES_NUMBER */, 0, 85, 50, 20, 12},
    {"msctls_updown32", "", IDC_ALARM_SPIN, WS_CHILD | WS_VISIBLE | 0x0002 | 0x0004 | 0x0020, 0, 105, 50, 10,
     12},
    {"COMBOBOX", "", IDC_ALARM_UNIT, kChild | 0x0003 | WS_VSCROLL, 0, 120, 50, 80, 60},
};
// A child window with a caption, 220 by 80 dialog units. DS_SETFONT makes the 8 point face given
// here apply to every control in kConfigItems.
const skarn::res::Dialog kConfigPage{WS_CHILD | WS_CAPTION | DS_SETFONT,
                                     0,
                                     0,
                                     0,
                                     220,
                                     80,
                                     "Date Book",
                                     nullptr,
                                     0,
                                     8,
                                     "MS Sans Serif",
                                     kConfigItems};

namespace mf = skarn::res::menuFlag;
// mf::end marks the last item of its level. Export vCal closes File, and the separator after
// Forward as vCal closes Edit. Tools, flagged popup and end, is the last top-level item, and Purge
// Events is its only entry. Popups carry id 0. An item added after an end-flagged one needs the
// flag moved to it.
constexpr skarn::res::MenuItem kModuleMenu[] = {
    {mf::popup, 0, "File"},
    {0, 6690, "&Import..."},
    {0, 6691, "&Export..."},
    {mf::end, 32985, "Export &vCal..."},
    {mf::popup, 0, "&Edit"},
    {0, 6697, "&New Event...\tCtrl+N"},
    {0, 6688, "Ed&it Event..."},
    {mf::separator, 0, nullptr},
    {0, 32826, "F&orward as vCal..."},
    {mf::separator | mf::end, 0, nullptr},
    {0, 65535, "View"},
    {mf::popup | mf::end, 0, "Tools"},
    {mf::end, 6685, "&Purge Events..."},
};
// The form has no caption and no controls; only its size and font are set here.
const skarn::res::Dialog kViewForm{WS_CHILD | DS_SETFONT, 0, 0, 0, 300, 200, nullptr, nullptr, 0, 8,
                                   "MS Sans Serif",       {}};

// Members are built in declaration order, so strings and resources exist before table is made from
// them. Moving table above them would build it from members not yet constructed.
struct ModuleResources {
  std::vector<skarn::res::String> strings = allStrings();
  // The module's three templates and the pictures from AgendoPictures end up in one list.
  std::vector<skarn::res::Resource> resources = skarn::res::joined(
      {
          skarn::res::resource(skarn::res::type::dialog, IDD_DATE_CONFIG_PAGE, kConfigPage),
          skarn::res::resource(skarn::res::type::dialog, IDD_DATE_VIEW_FORM, kViewForm),
          skarn::res::resource(skarn::res::type::menu, IDM_DATE_MODULE, kModuleMenu),
      },
      AgendoPictures());
  skarn::res::Table table{strings, resources};
};

}  // namespace

// The table is built once, on the first call, and kept until the program ends, so every caller
// gets a reference to the same table. C++ initializes the static only once, even if the first
// calls come from several threads.
const skarn::res::Table& AgendoResourceTable() {
  static const ModuleResources resources;
  return resources.table;
}
