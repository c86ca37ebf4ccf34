// Resource ids of the object model's error texts and of the Find dialog (in DESKAPPLANG.DLL).
#pragma once

#include "platform/base/WinTypes.h"

// ---- Error texts of the object model ---------------------------------------------------------------
constexpr UINT IDS_OM_INVALID_ARGUMENT = 61219;
constexpr UINT IDS_OM_UNEXPECTED = 61220;
constexpr UINT IDS_OM_NOT_IMPLEMENTED = 61221;
constexpr UINT IDS_OM_INVALID_PANE_INDEX = 61222;
// Element-colour and text-colour index errors have separate texts.
constexpr UINT IDS_OM_INVALID_ELEMENT_COLOR = 61223;
constexpr UINT IDS_OM_INVALID_TEXT_COLOR = 61224;
constexpr UINT IDS_OM_INDEX_OUT_OF_RANGE = 61225;
constexpr UINT IDS_OM_INVALID_COMMAND_ID = 61226;
constexpr UINT IDS_OM_INVALID_COOKIE = 61227;
constexpr UINT IDS_OM_NO_EXTENSION_OBJECT_MODEL = 61228;
constexpr UINT IDS_OM_INVALID_ENABLE_FLAG = 61229;
constexpr UINT IDS_OM_INVALID_PROGRESS_STEPS = 61230;
// A second block of error texts starts here, and the ids between 61230 and 61302 are not used by
// this list.
constexpr UINT IDS_OM_INVALID_WEEK_BEGIN = 61302;
constexpr UINT IDS_OM_INVALID_DATA_FILE_FLAG = 61303;
constexpr UINT IDS_OM_INVALID_CONFIRM_ON_DELETE = 61304;
constexpr UINT IDS_OM_INVALID_ALARM_TIME = 61305;
constexpr UINT IDS_OM_INVALID_ALARM_UNIT = 61306;
constexpr UINT IDS_OM_INVALID_ALARM_FLAG = 61307;
constexpr UINT IDS_OM_INVALID_ARCHIVE_FLAG = 61308;
constexpr UINT IDS_OM_INVALID_DAY_BEGIN = 61309;

// ---- Find across modules -----------------------------------------------------------------------------
constexpr UINT ID_EDIT_FIND_ALL = 20156;
// IDD_DESKTOP_FIND is the dialog template, and the IDC_FIND_ ids below are its controls. Their
// values are not in order of their names, so each new control id must be checked against all of
// them.
constexpr UINT IDD_DESKTOP_FIND = 20155;
constexpr UINT IDC_FIND_RESULTS = 20141;
constexpr UINT IDC_FIND_TEXT = 20142;
constexpr UINT IDC_FIND_WHOLE_WORD = 20143;
constexpr UINT IDC_FIND_MATCH_CASE = 20144;
constexpr UINT IDC_FIND_EXTENSIONS = 20145;
constexpr UINT IDC_FIND_BUTTON = 20146;
constexpr UINT IDC_FIND_GO_TO = 20152;
constexpr UINT IDC_FIND_COUNT = 20153;
// These two are string ids. IDS_FIND_NOTHING_FOUND at 280 lies outside the 20xxx range of the
// others.
constexpr UINT IDS_FIND_ITEMS_FOUND = 20161;
constexpr UINT IDS_FIND_NOTHING_FOUND = 280;
