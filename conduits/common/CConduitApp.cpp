/*
 * Keeps one process-wide count of initialised instances, so the table and dialog libraries start
 * only once, and one pointer to the application object for GetConduitApp.
 */
#include "conduits/common/CConduitApp.h"

#include <atomic>
#include <vector>

#include "conduits/common/ConduitExports.h"
#include "outside/condreg/CondReg.h"
#include "outside/tabula50/Tabula50.h"
#include "outside/vdcmn50/VdCmn50.h"

namespace {
std::atomic<int> g_instances{0};
CConduitApp* g_theApp = nullptr;

// The manager's path, asking again once with the size the first answer gave.
bool managerPath(CString& path) {
  // Starts with 256 bytes; when the answer is too small and carries a size, asks once more with
  // that size. The last byte is forced to zero in case the answer fills the buffer.
  std::vector<char> buffer(256, '\0');
  LONG size = LONG(buffer.size());
  LONG rc = CondGetManagerPath(buffer.data(), &size);
  if (rc == kCondRegBufferTooSmall && size > 0) {
    buffer.assign(size_t(size), '\0');
    rc = CondGetManagerPath(buffer.data(), &size);
  }
  if (rc != 0) return false;
  buffer.back() = '\0';
  path = buffer.data();
  return true;
}
}  // namespace

CConduitApp::CConduitApp() {
  g_theApp = this;
}

CConduitApp::~CConduitApp() {
  if (g_theApp == this) g_theApp = nullptr;
}

BOOL CConduitApp::InitInstance() {
  if (g_instances == 0) {
    InitTableDLL();
    InitVdCmnDLL();
  }
  ++g_instances;
  CString path;
  if (managerPath(path)) replaceString(m_pszHelpFilePath, HelpPathFromManagerPath(path));
  return TRUE;
}

// The count never goes below 0.
int CConduitApp::ExitInstance() {
  if (g_instances > 0) --g_instances;
  return 0;
}

int CConduitApp::GetInstanceCount() {
  return g_instances;
}

CConduitApp* GetConduitApp() {
  return g_theApp;
}
