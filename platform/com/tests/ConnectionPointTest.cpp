/*
 * Tests connection points, the ATL interface map, class objects with aggregation, and sink maps,
 * using the calculator objects from TestObjects.h. Make builds each object through CComObject and
 * hands it to a CComPtr. The connection-point test runs in an inner scope, so every object is
 * released before the module's lock count is checked.
 */
#include <gtest/gtest.h>

#include "platform/com/tests/TestObjects.h"

namespace {

template <class T>
CComPtr<T> Make() {
  // CreateInstance returns the object with a count of 0; the CComPtr built from it adds the
  // reference that keeps it alive.
  CComObject<T>* obj = nullptr;
  EXPECT_EQ(CComObject<T>::CreateInstance(&obj), S_OK);
  return CComPtr<T>(obj);
}

TEST(ConnectionPoint, FiresToEverySinkUntilUnadvised) {
  {
    CComPtr<CCalc> calc = Make<CCalc>();
    CComPtr<CCalcSink> first = Make<CCalcSink>();
    CComPtr<CCalcSink> second = Make<CCalcSink>();
    first->m_result = E_FAIL;  // a failing sink does not stop the others

    CComQIPtr<IConnectionPointContainer> container(calc->GetUnknown());
    ASSERT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID_ICalcEvents, &point), S_OK);
    IID iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, DIID_ICalcEvents);

    DWORD c1 = 0, c2 = 0;
    ASSERT_EQ(point->Advise(first->GetUnknown(), &c1), S_OK);
    ASSERT_EQ(point->Advise(second->GetUnknown(), &c2), S_OK);
    // Cookies are handed out from 1, in the order of Advise.
    EXPECT_EQ(c1, 1u);
    EXPECT_EQ(c2, 2u);

    // Each sink receives the argument with event DISPID 1.
    calc->Fire(17);
    ASSERT_EQ(first->m_calls.size(), 1u);
    ASSERT_EQ(second->m_calls.size(), 1u);
    EXPECT_EQ(first->m_calls[0].dispid, 1);
    EXPECT_EQ(second->m_calls[0].arg, 17);

    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    CONNECTDATA cd[3];
    ULONG fetched = 0;
    // Asking for 3 when only 2 connections exist returns S_FALSE and the 2 there are.
    EXPECT_EQ(connections->Next(3, cd, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(cd[1].dwCookie, 2u);
    // Each CONNECTDATA carries a referenced sink that the caller must release.
    for (ULONG i = 0; i < fetched; ++i) cd[i].pUnk->Release();

    EXPECT_EQ(point->Unadvise(c1), S_OK);
    EXPECT_EQ(point->Unadvise(c1), CONNECT_E_NOCONNECTION) << "already gone";
    // Cookie 0 and a cookie never issued are refused as well.
    EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(42), CONNECT_E_NOCONNECTION);
    // Only the second sink still hears events.
    calc->Fire(18);
    EXPECT_EQ(first->m_calls.size(), 1u);
    EXPECT_EQ(second->m_calls.size(), 2u);

    // A freed slot is used again.
    DWORD c3 = 0;
    ASSERT_EQ(AtlAdvise(calc->GetUnknown(), first->GetUnknown(), DIID_ICalcEvents, &c3), S_OK);
    EXPECT_EQ(c3, 1u);
    EXPECT_EQ(AtlUnadvise(calc->GetUnknown(), DIID_ICalcEvents, c3), S_OK);

    // A sink that does not answer the event interface is refused.
    CComPtr<IConnectionPoint> samePoint;
    DWORD refused = 5;
    // calc does not answer DIID_ICalcEvents, so Advise refuses it and zeroes the cookie it was
    // given.
    EXPECT_EQ(point->Advise(calc->GetUnknown(), &refused), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(refused, 0u);
    // ICalc is not one of the container's event interfaces, so it has no connection point.
    EXPECT_EQ(container->FindConnectionPoint(ICalc::kIID, &samePoint), CONNECT_E_NOCONNECTION);
  }
  EXPECT_EQ(_Module.GetLockCount(), 0) << "sinks still connected are released with the object";
}

TEST(ComObject, InterfaceMapAnswersIdentityAndRefusesOthers) {
  CComPtr<CCalc> calc = Make<CCalc>();
  CComPtr<IUnknown> a, b;
  ASSERT_EQ(calc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
  CComQIPtr<ISupportErrorInfo> sei(a.p);
  ASSERT_TRUE(sei);
  // Error info is reported for ICalc but not for IDispatch.
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(ICalc::kIID), S_OK);
  EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  ASSERT_EQ(sei->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b)), S_OK);
  EXPECT_EQ(a.p, b.p) << "one identity through every interface";
  CComPtr<IClassFactory> none;
  // A refused interface leaves the output pointer null.
  EXPECT_EQ(calc->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  EXPECT_EQ(none.p, nullptr);
}

TEST(ComObject, ClassObjectsCreateAndAggregate) {
  static _ATL_OBJMAP_ENTRY map[] = {
      {&CLSID_Calc, CCalc::UpdateRegistry, CCalc::_ClassFactoryCreatorClass::CreateInstance,
       CCalc::_CreatorClass::CreateInstance, nullptr, 0, CCalc::GetObjectDescription},
      {nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr}};
  CComModule module;
  module.Init(map, nullptr);
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(module.GetClassObject(CLSID_Calc, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  CComPtr<IClassFactory> other;
  // A GUID that is not a class in the map finds no class object.
  EXPECT_EQ(module.GetClassObject(ICalc::kIID, IID_IClassFactory, reinterpret_cast<void**>(&other)),
            CLASS_E_CLASSNOTAVAILABLE);

  CComPtr<ICalc> calc;
  ASSERT_EQ(factory->CreateInstance(nullptr, ICalc::kIID, reinterpret_cast<void**>(&calc)), S_OK);
  LONG sum = 0;
  calc->Add(2, 3, &sum);
  EXPECT_EQ(sum, 5);

  // Aggregated: the inner object's interfaces answer for the outer object's identity.
  CComPtr<CCalcSink> outer = Make<CCalcSink>();
  CComPtr<ICalc> refused;
  // An aggregating outer object must ask for IUnknown; asking for ICalc is refused.
  EXPECT_EQ(factory->CreateInstance(outer->GetUnknown(), ICalc::kIID, reinterpret_cast<void**>(&refused)),
            CLASS_E_NOAGGREGATION);
  CComPtr<IUnknown> inner;
  // The IUnknown returned here is the inner object's own, not the outer object's identity.
  ASSERT_EQ(factory->CreateInstance(outer->GetUnknown(), IID_IUnknown, reinterpret_cast<void**>(&inner)),
            S_OK);
  CComPtr<ICalc> innerCalc;
  ASSERT_EQ(inner->QueryInterface(ICalc::kIID, reinterpret_cast<void**>(&innerCalc)), S_OK);
  CComPtr<IUnknown> identity;
  innerCalc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(identity.p, outer->GetUnknown())
      << "QueryInterface on an inner interface reaches the outer object";
  // Everything taken from the class object is released before Term ends the module.
  innerCalc.Release();
  identity.Release();
  inner.Release();
  factory.Release();
  calc.Release();
  module.Term();
}

}  // namespace

namespace {

// An object with a dual interface of its own that also listens to the calculator's events.
class CListener : public CComObjectRootEx<CComSingleThreadModel>,
                  public IDispatchImpl<ICalc, &ICalc::kIID, &LIBID_CalcLib>,
                  public IDispEventSimpleImpl<1, CListener, &DIID_ICalcEvents> {
 public:
  // The map answers ICalc and IDispatch; events arrive through the sink map below, not through
  // this object's own IDispatch.
  BEGIN_COM_MAP(CListener)
  COM_INTERFACE_ENTRY(ICalc)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  BEGIN_SINK_MAP(CListener)
  SINK_ENTRY_EX(1, DIID_ICalcEvents, 1, &CListener::OnFired)
  END_SINK_MAP()

  STDMETHOD(OnFired)(LONG id) {
    m_fired.push_back(id);
    return S_OK;
  }

  // Every ICalc method answers E_NOTIMPL, so an Invoke that reaches them is easy to tell from an
  // event.
  STDMETHOD(Add)(LONG, LONG, LONG*) override { return E_NOTIMPL; }
  STDMETHOD(get_Name)(BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(put_Name)(BSTR) override { return E_NOTIMPL; }
  STDMETHOD(Swap)(LONG*, BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(Fail)(LONG) override { return E_NOTIMPL; }
  STDMETHOD(DaysAfter)(DATE, LONG, DATE*) override { return E_NOTIMPL; }
  STDMETHOD(Describe)(VARIANT, LONG, BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(Fire)(LONG) override { return E_NOTIMPL; }
  STDMETHOD(get_Value)(LONG*) override { return E_NOTIMPL; }

  // Ids received by OnFired, in firing order.
  std::vector<LONG> m_fired;
};

TEST(DispEvent, EventsReachTheHandlersOfTheSinkMap) {
  CComPtr<CCalc> calc = Make<CCalc>();
  CComPtr<CListener> listener = Make<CListener>();
  // Connects sink map entry 1 to the calculator's DIID_ICalcEvents point.
  ASSERT_EQ(listener->DispEventAdvise(calc->GetUnknown()), S_OK);
  calc->Fire(7);
  calc->Fire(8);
  EXPECT_EQ(listener->m_fired, (std::vector<LONG>{7, 8}));

  // The listener's own IDispatch still serves its dual interface: DISPID 1 is Add there.
  CComVariant result;
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_I4;
  DISPPARAMS dp{args, nullptr, 2, 0};
  // DISPID 1 on the listener's ICalc reaches Add and answers E_NOTIMPL, not OnFired, which has
  // DISPID 1 only in the event interface.
  EXPECT_EQ(static_cast<ICalc*>(listener.p)
                ->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr),
            E_NOTIMPL);

  ASSERT_EQ(listener->DispEventUnadvise(calc->GetUnknown()), S_OK);
  calc->Fire(9);
  EXPECT_EQ(listener->m_fired.size(), 2u);
  // A second unadvise finds no connection.
  EXPECT_EQ(listener->DispEventUnadvise(calc->GetUnknown()), CONNECT_E_NOCONNECTION);
}

}  // namespace
