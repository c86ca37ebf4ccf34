// In-process IDispatch::Invoke on a dual object served from its type description.
// Goal: at most 0.5 microseconds per call ("p50_us"; "p90_us" beside it). A call is too short to
// time alone: each iteration times a batch of kBatch calls, and the percentiles are per call.
#include <benchmark/benchmark.h>

#include "bench/support/BenchSupport.h"

#include "platform/com/Atl.h"

CComModule _Module;

struct IAdder : public IDispatch {
  SKARN_IID("2F6C1A40-7E3B-4D55-8A19-0B2C3D4E5F60");
  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) PURE;
  STDMETHOD(Bump)(LONG* value) PURE;
};

namespace {

// Each timed sample covers 64 Invoke calls, and each benchmark's SetItemsProcessed multiplies by
// the same constant, so items count single calls.
constexpr int kBatch = 64;
using skarn::bench::PerCall;

// Built once, in a function-local static. The dispatch ids given here (1 for Add, 2 for Bump) are
// the ones the benchmarks pass to Invoke, so renumbering them breaks those calls. Param::Retval
// marks sum as the value Invoke returns in its result variant.
const skarn::com::InterfaceDesc& DescribeIAdder() {
  using skarn::com::Param;
  static const auto desc = skarn::com::InterfaceBuilder<IAdder>("IAdder")
                               .Method<&IAdder::Add>(1, "Add", {Param("a"), Param("b"), Param::Retval("sum")})
                               .Method<&IAdder::Bump>(2, "Bump", {Param("value")})
                               .Build();
  return desc;
}

const skarn::com::TypeLibDesc& AdderLib() {
  static const skarn::com::TypeLibDesc lib{skarn::com::MakeGuid("2F6C1A41-7E3B-4D55-8A19-0B2C3D4E5F60"),
                                           "AdderLib",
                                           1,
                                           0,
                                           0,
                                           "",
                                           {&DescribeIAdder()},
                                           {}};
  return lib;
}

// Created during static initialisation, before any benchmark runs, from the library description
// that lists IAdder's interface description.
const skarn::com::TypeLibRegistration s_lib(AdderLib());

class CAdder : public CComObjectRootEx<CComSingleThreadModel>, public IDispatchImpl<IAdder> {
 public:
  // Both entries are needed: MakeAdder asks for IID_IDispatch, and IAdder is the dual interface
  // behind it.
  BEGIN_COM_MAP(CAdder)
  COM_INTERFACE_ENTRY(IAdder)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override {
    *sum = a + b;
    return S_OK;
  }
  STDMETHOD(Bump)(LONG* value) override {
    ++*value;
    return S_OK;
  }
};

// CreateInstance leaves the object with no references. The QueryInterface call adds the one that
// the returned CComPtr then owns, so the object lives as long as that pointer.
CComPtr<IDispatch> MakeAdder() {
  CComObject<CAdder>* obj = nullptr;
  CComObject<CAdder>::CreateInstance(&obj);
  CComPtr<IDispatch> disp;
  obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp));
  return disp;
}

// Two long arguments and a long result, the common shape of automation calls.
void BM_InvokeTwoArguments(benchmark::State& state) {
  CComPtr<IDispatch> disp = MakeAdder();
  // DISPPARAMS holds arguments in reverse order: args[0] = 2 is b and args[1] = 40 is a, so Add
  // yields 42.
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_I4;
  args[0].lVal = 2;
  args[1].lVal = 40;
  DISPPARAMS dp{args, nullptr, 2, 0};
  VARIANT result;
  PerCall timing(state, kBatch);
  for (auto _ : state) {
    const bool ok = timing.run([&] {
      // Reset before each call so that Invoke writes into an empty variant; a VT_I4 result holds
      // nothing that needs freeing.
      VariantInit(&result);
      HRESULT hr =
          disp->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, nullptr, nullptr);
      benchmark::DoNotOptimize(result.lVal);
      return SUCCEEDED(hr);
    });
    if (!ok) {
      state.SkipWithError("invoke failed");
      break;
    }
  }
  // Items processed counts single Invoke calls, iterations times 64, not timed batches.
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvokeTwoArguments);

// An argument that needs converting (text to long) on the way in.
void BM_InvokeWithConversion(benchmark::State& state) {
  CComPtr<IDispatch> disp = MakeAdder();
  CComVariant args[2];
  // Text for b: the dispatch layer must turn "2" into a long before Add runs.
  args[0] = CComVariant(u"2");
  args[1] = CComVariant(40);
  DISPPARAMS dp{args, nullptr, 2, 0};
  VARIANT result;
  PerCall timing(state, kBatch);
  for (auto _ : state) {
    const bool ok = timing.run([&] {
      VariantInit(&result);
      return SUCCEEDED(
          disp->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &result, nullptr, nullptr));
    });
    if (!ok) {
      state.SkipWithError("invoke failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvokeWithConversion);

// A by-reference argument written back through a variant reference.
void BM_InvokeByReference(benchmark::State& state) {
  CComPtr<IDispatch> disp = MakeAdder();
  CComVariant value(0);
  VARIANT ref;
  VariantInit(&ref);
  // A reference to a variant: Bump increments value in place. value is never reset, so it counts
  // up across every call of every batch.
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &value;
  DISPPARAMS dp{&ref, nullptr, 1, 0};
  PerCall timing(state, kBatch);
  for (auto _ : state) {
    const bool ok = timing.run([&] {
      return SUCCEEDED(
          disp->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr));
    });
    if (!ok) {
      state.SkipWithError("invoke failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InvokeByReference);

}  // namespace
