/*
 * Turns each command-line item into the fields of CCommandLineInfo. ParseParam sends flags to
 * ParseParamFlag and other items to ParseParamNotFlag, then lets ParseLast settle the shell
 * command. Fields carry over between calls, so the order of the items decides which slot a plain
 * item fills.
 */
#include "platform/base/WinText.h"
#include "platform/mfc/CCommandLineInfo.h"

namespace {
bool named(const char* param, const char* name) {
  return _stricmp(param, name) == 0;
}
}  // namespace

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag)
    ParseParamFlag(pszParam);
  else
    ParseParamNotFlag(pszParam);
  ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
  // A flag that matches none of these names leaves every member unchanged.
  if (named(pszParam, "Embedding")) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (named(pszParam, "Automation")) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  } else if (named(pszParam, "dde")) {
    m_nShellCommand = FileDDE;
  } else if (named(pszParam, "p")) {
    m_nShellCommand = FilePrint;
  } else if (named(pszParam, "pt")) {
    m_nShellCommand = FilePrintTo;
  } else if (named(pszParam, "Register") || named(pszParam, "Regserver")) {
    m_nShellCommand = AppRegister;
  } else if (named(pszParam, "Unregister") || named(pszParam, "Unregserver")) {
    m_nShellCommand = AppUnregister;
  }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
  // Plain items fill the first empty slot: the file name first, then printer, driver and port, but
  // only once "pt" has been seen; any further item is dropped. For example, "/pt a.txt P D X"
  // gives file a.txt, printer P, driver D and port X.
  if (m_strFileName.IsEmpty())
    m_strFileName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    m_strPrinterName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
    m_strDriverName = pszParam;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
    m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  // This holds only while no flag has changed the command, so a file name alone turns FileNew into
  // FileOpen.
  if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}
