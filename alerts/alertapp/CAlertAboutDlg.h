// The About box (dialog 134): a picture and the product version.
#pragma once

#include <string>

#include "platform/mfc/MFC.h"

constexpr UINT IDD_ALERT_ABOUT = 134;
constexpr UINT IDB_ALERT_ABOUT = 135;
constexpr UINT IDC_ABOUT_BITMAP = 1015;
constexpr UINT IDC_ABOUT_VERSION = 1016;

// The version shown for a "ProductVersion" text: "a.b" when it reads a.b.0, else the text as it is
// (fewer than three numbers included); "<unknown>" when there is none.
std::string FormatAboutVersion(const char* productVersion);

class CAlertAboutDlg : public CDialog {
 public:
  CAlertAboutDlg() : CDialog(IDD_ALERT_ABOUT) {}
  BOOL OnInitDialog() override;

 private:
  CString VersionText(const std::string& folder) const;
  int TextWidth(const CString& text) const;

  CFont m_font;
  CBitmap m_bitmap;
};
