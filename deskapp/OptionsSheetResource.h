// Resource ids of the Options sheet and its pages (lang/OptionsSheetLang.cpp).
#pragma once

#include "platform/base/WinTypes.h"

// Equals the id of the main menu's "&Options..." item (32913) in the desktop's language resources,
// so that menu command carries this value.
constexpr UINT ID_TOOLS_OPTIONS = 32913;

// ---- General --------------------------------------------------------------------------------------
constexpr UINT IDD_OPTIONS_GENERAL = 20014;
constexpr UINT IDC_STARTUP_APP = 20002;
constexpr UINT IDC_CONFIRM_DELETE = 20147;
constexpr UINT IDC_ARCHIVE_DELETED = 20148;
constexpr UINT IDC_CHECK_FILE_TYPES = 20505;
constexpr UINT IDC_HANDLER_STATUS = 20508;
constexpr UINT IDC_MAKE_DEFAULT = 20510;
constexpr UINT IDC_ASSOCIATION_GROUP = 20500;

// ---- Security -------------------------------------------------------------------------------------
constexpr UINT IDD_OPTIONS_SECURITY = 536;
constexpr UINT IDC_PASSWORD_REQUIRED = 20155;
constexpr UINT IDC_PASSWORD_BUTTON = 20502;

// ---- Alarms ---------------------------------------------------------------------------------------
constexpr UINT IDD_OPTIONS_ALARMS = 546;
// Three consecutive ids, 391 to 393, so the three alarm choices form one contiguous range.
constexpr UINT IDC_ALARMS_ALWAYS = 391;
constexpr UINT IDC_ALARMS_WITH_DESKTOP = 392;
constexpr UINT IDC_ALARMS_DISABLED = 393;
// Control ids need only be distinct within one dialog template; 20508 is also IDC_HANDLER_STATUS
// on the General page, which is a separate dialog.
constexpr UINT IDC_ALARM_TO_FRONT = 20508;
constexpr UINT IDC_ALARM_AUDIBLE = 20507;
constexpr UINT IDC_ALARM_CUSTOM_SOUND = 20509;
constexpr UINT IDC_ALARM_SOUND_FILE = 20516;
constexpr UINT IDC_ALARM_PLAY = 538;
// A bitmap resource id (IDB_), which lies in a different id space from the control ids around it.
constexpr UINT IDB_ALARM_PLAY = 557;
constexpr UINT IDC_ALARM_BROWSE = 20136;
constexpr UINT IDC_ALARM_GROUP = 20512;

// ---- Tools ----------------------------------------------------------------------------------------
constexpr UINT IDD_OPTIONS_TOOLS = 555;
constexpr UINT IDC_AUTO_SAVE = 20149;
constexpr UINT IDC_AUTO_SAVE_INTERVAL = 6002;
constexpr UINT IDC_AUTO_SAVE_SPIN = 6005;
constexpr UINT IDC_CHECK_NOW = 20501;
constexpr UINT IDC_TOOLS_SEPARATOR = 6042;

// ---- Strings --------------------------------------------------------------------------------------
constexpr UINT IDS_OPTIONS_SHEET = 20069;
constexpr UINT IDS_DEFAULT_HANDLER = 61213;
constexpr UINT IDS_NOT_DEFAULT_HANDLER = 61214;
constexpr UINT IDS_MAKE_DEFAULT_FAILED = 20547;
// The password strings take the consecutive ids 20323 to 20329.
constexpr UINT IDS_PASSWORD_ASSIGNED = 20323;
constexpr UINT IDS_PASSWORD_UNASSIGNED = 20324;
constexpr UINT IDS_CHANGE_PASSWORD_ON_HANDHELD = 20325;
constexpr UINT IDS_ASSIGN_PASSWORD_ON_HANDHELD = 20326;
constexpr UINT IDS_PASSWORDS_DIFFER = 20327;
constexpr UINT IDS_PASSWORD_NOT_CHANGED = 20328;
constexpr UINT IDS_PASSWORD_WRONG = 20329;
// String ids are a space of their own: 20148 and 20149 are also the control ids
// IDC_ARCHIVE_DELETED and IDC_AUTO_SAVE, and the two do not clash.
constexpr UINT IDS_SPECIFY_ALARM_FILE = 20148;
constexpr UINT IDS_INVALID_ALARM_FILE = 20149;
constexpr UINT IDS_SOUND_FILTER = 32852;
constexpr UINT IDS_AUTO_SAVE_RANGE = 20132;
constexpr UINT IDS_NO_CORRUPTED_RECORDS = 61218;
