// The date converter of the Date Book's object model: automation dates (OLE DATE, local time) to
// and from the module's 32-bit times, both inside the valid range.
#pragma once

#include "agendo/module/AgendoInterfaces.h"
#include "agendo/module/AgendoTypeLibrary.h"
#include "platform/com/Atl.h"

class CVbDateConverter : public CComObjectRootEx<CComSingleThreadModel>,
                         public IDispatchImpl<IVbDateConverter, &IVbDateConverter::kIID, &LIBID_TuvoAgendo> {
 public:
  BEGIN_COM_MAP(CVbDateConverter)
  COM_INTERFACE_ENTRY(IVbDateConverter)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  static HRESULT Create(IVbDateConverter** out);

  STDMETHOD(Vb2CDate)(DATE VbDate, LONG* pCDate) override;
  STDMETHOD(C2VbDate)(LONG CDate, DATE* pVbDate) override;
};
