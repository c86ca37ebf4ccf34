// What the desktop and the extension host exchange: the exports' signatures, the messages the
// view answers and the status-text query of hint 23460.
#pragma once

#include "platform/mfc/MFC.h"

struct IDispatch;

// Messages the extension's view answers.
constexpr UINT WM_EXTHUB_FORWARD = 0x8405;      // (0, 0): the extension's creator id
constexpr UINT WM_EXTHUB_HELPHITTEST = 0x7409;  // posted; lParam the point: 0 (no help context)
constexpr UINT WM_EXTHUB_COMMANDHELP = 0x0365;  // lParam the command: non-zero ends the request
// The document hint asking for a command's status-bar text.
constexpr LPARAM EXTHUB_HINT_STATUS_TEXT_QUERY = 23460;

// The query object of hint 23460: the host sets the command and clears the flag; an extension
// that knows the command sets the flag and the text.
struct EXTHUB_STATUS_TEXT_QUERY {
  UINT nCommandID = 0;
  BOOL bAnswered = FALSE;
  CString strText;
};

// The view's own command: open the extension's page again.
constexpr UINT ID_EXTHUB_OPEN_PAGE = 0x8500;

// The view's dialog template and its controls.
constexpr UINT IDD_EXTHUB_VIEW = 7300;
constexpr UINT IDC_EXTHUB_PAGE = 7301;
constexpr UINT IDC_EXTHUB_STATE = 7302;
constexpr UINT IDS_EXTHUB_NO_PAGE = 7310;
constexpr UINT IDS_EXTHUB_PAGE_OPENED = 7311;
constexpr UINT IDS_EXTHUB_PAGE_FAILED = 7312;
constexpr UINT IDS_EXTHUB_OPEN_PAGE = 7313;

using PFN_EXTHUB_INITDLL = BOOL (*)(CDocTemplate**, CWnd*, UINT);
using PFN_EXTHUB_SETEXTENSIONINFO = void (*)(CDocument*, CView*, DWORD, const char*, IDispatch*);
using PFN_EXTHUB_TERMDLL = void (*)();
using PFN_EXTHUB_CREATEWEBBROWSER = HANDLE (*)(CView*, DWORD);
using PFN_EXTHUB_DISPLAYHTMLPAGE = BOOL (*)(CView*, DWORD, DWORD);
using PFN_EXTHUB_GETOBJECTMODEL = BOOL (*)(CDocument*, CView*, IDispatch**);
using PFN_EXTHUB_PREFS = BOOL (*)(CView*, DWORD);
using PFN_EXTHUB_CHECKDATFILE = BOOL (*)(CView*, int, int*, CString*);

// The data-file check's and the preferences' texts, and the preferences dialog.
constexpr UINT IDS_EXTHUB_DATA_DAMAGED = 7314;
constexpr UINT IDS_EXTHUB_DATA_REPAIRED = 7315;
constexpr UINT IDS_EXTHUB_DATA_UNREADABLE = 7316;
constexpr UINT IDS_EXTHUB_DATA_NOT_REPAIRED = 7317;
constexpr UINT IDS_EXTHUB_PREFS_NOT_SAVED = 7318;
constexpr UINT IDS_EXTHUB_NO_DATA_FILE = 7319;
constexpr UINT IDD_EXTHUB_PREFS = 7320;
constexpr UINT IDC_EXTHUB_PREFS_PAGE = 7321;
