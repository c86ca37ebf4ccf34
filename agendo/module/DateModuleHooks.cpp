/*
 * Starts and stops the one CDateAlarmLink, publishing it both as g_pAlarmLink and as the
 * document's alarm service, and makes the object model's root object.
 */
#include "agendo/module/DateModuleHooks.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/module/AgendoObjectModel.h"
#include "agendo/module/CDateAlarmLink.h"
#include "agendo/module/DateDocServices.h"

void StartDateAlarms() {
  CDateAlarmLink& link = CDateAlarmLink::Get();
  g_pAlarmLink = &link;
  SetDateUserAlarms(&link);
  if (CDateAlarmLink::GetStartupOption() == 0) return;
  // A link that connects but cannot register is disconnected again, so StopDateAlarms later sees
  // it unconnected and skips the revoke.
  if (SUCCEEDED(link.Connect()) && FAILED(link.RegisterAddin())) link.Disconnect();
}

void StopDateAlarms() {
  CDateAlarmLink& link = CDateAlarmLink::Get();
  if (link.IsConnected()) {
    link.HandleUserChange("", nullptr);
    link.RevokeAddin();
    link.Disconnect();
  }
  if (g_pAlarmLink == &link) g_pAlarmLink = nullptr;
  if (DateUserAlarms() == &link) SetDateUserAlarms(nullptr);
}

IDispatch* CreateAgendoPim() {
  CComObject<CAgendoPim>* pim = nullptr;
  if (FAILED(CComObject<CAgendoPim>::CreateInstance(&pim))) return nullptr;
  pim->AddRef();
  return pim;
}
