/*
 * Describes ITestAdder for a type library that is registered while statics are initialised. Also
 * registers the window class through which a test receives an ITestAdder by WM_COPYDATA, calls it
 * once and releases it.
 */
#include "sharekit/tests/TestAdder.h"

CComModule _Module;

namespace {

// Built once, on the first call; Add gets dispatch id 1 and its third parameter is the return
// value.
const skarn::com::InterfaceDesc& DescribeITestAdder() {
  using skarn::com::Param;
  static const auto desc =
      skarn::com::InterfaceBuilder<ITestAdder>("ITestAdder")
          .Method<&ITestAdder::Add>(1, "Add", {Param("a"), Param("b"), Param::Retval("sum")})
          .Build();
  return desc;
}

const skarn::com::TypeLibDesc& TestAdderLib() {
  static const skarn::com::TypeLibDesc lib{
      LIBID_TestAdderLib, "TestAdderLib", 1, 0, 0, "", {&DescribeITestAdder()}, {}};
  return lib;
}

const skarn::com::TypeLibRegistration s_lib(TestAdderLib());

LRESULT TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COPYDATA) return DefWindowProc(hwnd, message, wParam, lParam);
  auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!data || data->dwData != kInterfaceTag) return -1;
  ITestAdder* adder = nullptr;
  if (FAILED(GetInterfaceFromCopyData(data, ITestAdder::kIID, reinterpret_cast<void**>(&adder)))) return -1;
  // Starts at -1, so an Add that fails without writing the sum still answers -1.
  LONG sum = -1;
  adder->Add(40, 2, &sum);
  adder->Release();
  return sum;
}

}  // namespace

ATOM RegisterInterfaceTarget() {
  WNDCLASS wc{};
  wc.lpfnWndProc = TargetProc;
  wc.lpszClassName = kInterfaceTargetClass;
  return RegisterClass(&wc);
}
