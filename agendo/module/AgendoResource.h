// Resource ids of the Date Book module. The module and its language library "AGENDOLANG.DLL" hold
// the same table (AgendoResourceTable).
#pragma once

#include "platform/base/Base.h"
#include "platform/base/Resources.h"

constexpr UINT IDR_DATE_DOC_TEMPLATE = 5131;
constexpr UINT IDB_DATE_BAR_0 = 5133, IDB_DATE_BAR_1 = 6831, IDB_DATE_BAR_2 = 6833, IDB_DATE_BAR_3 = 6832;
constexpr UINT IDS_DATE_SHORT_NAME = 6501;
constexpr UINT IDS_DATE_MENU_NAME = 6502;
constexpr UINT IDS_DATE_DOC_TITLE = 6503;
constexpr UINT IDD_DATE_CONFIG_PAGE = 5129;

constexpr UINT IDS_VCAL_IMPORT_ERROR = 32831;
constexpr UINT IDS_VCAL_EXPORT_PRIVATE = 32834;
constexpr UINT IDS_MAIL_PRIVATE = 32835;
constexpr UINT IDS_MAIL_ATTACHMENT_ERROR = 32836;
constexpr UINT IDS_MAIL_SEND_ERROR = 32837;
constexpr UINT IDS_MAIL_ATTACHMENT_NAME = 32846;
constexpr UINT IDS_INVALID_DATES_REPAIRED = 32849;
constexpr UINT IDS_REPAIRED_PREFIX = 32850;
constexpr UINT IDS_CATEGORY_BUSINESS = 32982, IDS_CATEGORY_PERSONAL = 32983;
constexpr UINT IDS_VCAL_IMPORT_COUNT = 32984;
constexpr UINT IDS_VCAL_IMPORTED = 32988, IDS_ICAL_IMPORT_ERROR = 32989, IDS_VCAL_NO_EVENTS = 32990;
constexpr UINT IDS_ARCHIVE_FILTER = 6640, IDS_ARCHIVE_TITLE = 6641;
constexpr UINT IDS_VCAL_FILTER = 32823;
constexpr UINT IDS_ALARM_UNIT_MINUTES = 6725, IDS_ALARM_UNIT_HOURS = 6726, IDS_ALARM_UNIT_DAYS = 6727;
constexpr UINT IDS_FIRST_ZONE = 7000, IDS_LAST_ZONE_END = 7101;

// The view's form (the tab strip and its pane are made at run time) and the module menu merged into
// the desktop's menus.
constexpr UINT IDD_DATE_VIEW_FORM = 5131;
constexpr UINT IDM_DATE_MODULE = 5150;

// Controls of the options page.
constexpr UINT IDC_WORKDAY_BEGINS = 5109, IDC_WEEK_BEGINS = 5110, IDC_ALARM_PRESET = 6022,
               IDC_ALARM_ADVANCE = 6002, IDC_ALARM_SPIN = 6005, IDC_ALARM_UNIT = 6033;

// The module's strings, bitmaps and dialogs.
const skarn::res::Table& AgendoResourceTable();
