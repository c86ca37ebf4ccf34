/*
 * Converts between automation dates and the module's LONG times for COM callers. Each failure goes
 * through Fail, which sets error info for the converter's interface and returns the same HRESULT.
 */
#include "agendo/module/CVbDateConverter.h"

#include "agendo/module/AgendoObjectModel.h"
#include "sharekit/DateChecks.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

HRESULT Fail(HRESULT hr) {
  return SetAutomationErrorInfo(hr, IVbDateConverter::kIID);
}

}  // namespace

HRESULT CVbDateConverter::Create(IVbDateConverter** out) {
  CComObject<CVbDateConverter>* converter = nullptr;
  if (FAILED(CComObject<CVbDateConverter>::CreateInstance(&converter))) return E_OUTOFMEMORY;
  // The caller receives the one reference taken here and releases it.
  converter->AddRef();
  *out = converter;
  return S_OK;
}

STDMETHODIMP CVbDateConverter::Vb2CDate(DATE VbDate, LONG* pCDate) {
  if (!pCDate) return Fail(E_INVALIDARG);
  // A result of -1 marks a date the conversion could not represent.
  const LONG time = TuvoVb2CDate(VbDate);
  if (time == -1) return Fail(errInvalidDate);
  *pCDate = time;
  return S_OK;
}

STDMETHODIMP CVbDateConverter::C2VbDate(LONG CDate, DATE* pVbDate) {
  if (!pVbDate) return Fail(E_INVALIDARG);
  if (!IsDateWithTuvoRange(CDate)) return Fail(errInvalidDate);
  *pVbDate = C2VbDateHelper(CDate);
  return S_OK;
}
