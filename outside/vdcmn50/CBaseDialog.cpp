/*
 * Defines the runtime-class data for CBaseDialog and its constructor, which passes the template
 * and parent to CDialog and keeps both flags.
 */
#include "outside/vdcmn50/CBaseDialog.h"

IMPLEMENT_DYNAMIC(CBaseDialog, CDialog)

CBaseDialog::CBaseDialog(UINT nIDTemplate, CWnd* pParentWnd, int nFlags, int nExtra)
    : CDialog(nIDTemplate, pParentWnd), m_nFlags(nFlags), m_nExtra(nExtra) {}

CBaseDialog::~CBaseDialog() = default;
