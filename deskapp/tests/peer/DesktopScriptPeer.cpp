// A script in another process, as the desktop's object-model tests run it: it creates the
// running desktop's application object through the session and drives it by name through
// IDispatch, writing one line "<what>=<answer>" per step to a result file.
//
//   DesktopScriptPeer calls <result-file>            properties, methods and their errors
//   DesktopScriptPeer events <result-file> <go-file> connects sinks to both event interfaces,
//                                                    writes "advised", records every event until
//                                                    <go-file> exists (at most 20 seconds)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "testing/AutomationCalls.h"
#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"
#include "platform/ui/WinUser.h"

// Runs as a separate client process that drives the running desktop's application object and
// records each outcome as a key=value line. main starts COM, picks the mode from the first
// argument and uninitialises COM only after the chosen runner has returned. RunCalls probes names,
// properties and methods in a fixed order, through late binding first and then through the typed
// dual interfaces. RunEvents connects two CScriptSink objects that share one ResultFile and pumps
// messages until told to stop. ObjectOf guards each step that needs a child object, so a missing
// object skips that step.
CComModule _Module;

namespace {

using skarn::testing::Answer;
using skarn::testing::Get;
using skarn::testing::Invoke;
using skarn::testing::Put;

// Each line is flushed as soon as it is written, so another process reading the file while this
// one still runs sees every line completed so far.
class ResultFile {
 public:
  explicit ResultFile(const char* path) : m_out(path) {}
  void Line(const std::string& key, const std::string& value) {
    m_out << key << '=' << value << '\n';
    m_out.flush();
  }
  // Failures print as eight hex digits, "|" and the error text. Strings print as UTF-8 and I4/UI4
  // values print in decimal from lVal. Any other type prints as "vt" and its number, so an object
  // (VT_DISPATCH, 9) gives "vt9".
  void Answer(const std::string& key, const skarn::testing::Answer& a) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(a.hr));
    if (FAILED(a.hr))
      Line(key, std::string(code) + "|" + a.error);
    else if (a.value.vt == VT_BSTR)
      Line(key, skarn::com::BstrToUtf8(a.value.bstrVal));
    else if (a.value.vt == VT_I4 || a.value.vt == VT_UI4)
      Line(key, std::to_string(a.value.lVal));
    else
      Line(key, std::string("vt") + std::to_string(a.value.vt));
  }

 private:
  std::ofstream m_out;
};

// No reference is added, so each caller uses the pointer only while the Answer it came from is in
// scope.
IDispatch* ObjectOf(const Answer& a) {
  return a.value.vt == VT_DISPATCH ? a.value.pdispVal : nullptr;
}

// CLSCTX_LOCAL_SERVER asks only for an out-of-process server, so the object comes from the
// desktop's own process and not from a DLL loaded here.
HRESULT CreateApplication(IDispatch** app) {
  return CoCreateInstance(CLSID_DesktopApplication, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(app));
}

int RunCalls(const char* resultPath) {
  ResultFile out(resultPath);
  CComPtr<IDispatch> app;
  HRESULT hr = CreateApplication(&app);
  // "ok" is written only for exactly S_OK; any other result, such as S_FALSE, is written as a
  // signed decimal HRESULT.
  out.Line("create", hr == S_OK ? "ok" : std::to_string(hr));
  if (FAILED(hr)) return 3;

  // The dispatch ids a script finds by name.
  for (const char* name : {"AddinManager",
                           "Users",
                           "CurrentUser",
                           "AddressBookPim",
                           "AgendoPim",
                           "JotterPim",
                           "ToDoPim",
                           "MainWindow",
                           "ActivePim",
                           "DesktopUi",
                           "Language",
                           "DesktopVersion",
                           "ObjectModelVersion",
                           "EventsAdvise",
                           "EventsUnadvise",
                           "PrivacyState",
                           "SaveAll",
                           "ObjectModelPtr",
                           "IsFeatureSupported",
                           "SwitchViews",
                           "DesktopOptions",
                           "DatFilePath",
                           "CurrentThemeFileName",
                           "LoadExtension",
                           "GetDefaultDropTarget"}) {
    std::u16string wide = skarn::com::Utf8ToUtf16(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    // The return code is not checked, so the line records whatever id holds, starting from
    // DISPID_UNKNOWN (-1).
    app->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    out.Line(std::string("dispid.") + name, std::to_string(id));
  }

  out.Answer("ObjectModelVersion", Get(app, "ObjectModelVersion"));
  Answer window = Get(app, "MainWindow");
  out.Answer("MainWindow", window);
  // The handle comes from the 32-bit lVal, widened through uintptr_t to pointer size, and is then
  // checked both for being a live window and for being the window found by its class name.
  HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(window.value.lVal));
  out.Line("MainWindow.IsWindow", ::IsWindow(hwnd) ? "1" : "0");
  out.Line("MainWindow.IsTheDesktop", ::FindWindow("Orrin VK-7", nullptr) == hwnd ? "1" : "0");
  out.Answer("ActivePim", Get(app, "ActivePim"));
  out.Answer("PrivacyState", Get(app, "PrivacyState"));
  out.Answer("DesktopVersion", Get(app, "DesktopVersion"));
  out.Answer("ObjectModelPtr.none", Get(app, "ObjectModelPtr", {CComVariant(static_cast<LONG>(0x6E6F6E65))}));
  // No EventsAdvise happens in calls mode, so 99 names no connection made by this process.
  out.Answer("EventsUnadvise.99", Invoke(app, "EventsUnadvise", {CComVariant(static_cast<LONG>(99))}));
  // Both by-reference arguments start at known values, so "hr,7,5" shows the call left them
  // untouched. The hr here is decimal, not the hex that Answer uses.
  LONG supported = 7, extra = 5;
  Answer feature = Invoke(app, "IsFeatureSupported",
                          {CComVariant(static_cast<LONG>(3)), skarn::testing::RefLong(&supported),
                           skarn::testing::RefLong(&extra)});
  out.Line("IsFeatureSupported",
           std::to_string(feature.hr) + "," + std::to_string(supported) + "," + std::to_string(extra));

  Answer user = Get(app, "CurrentUser");
  if (IDispatch* u = ObjectOf(user)) out.Answer("CurrentUser.Name", Get(u, "Name"));
  Answer users = Get(app, "Users");
  if (IDispatch* list = ObjectOf(users)) {
    Answer count = Get(list, "Count");
    out.Answer("Users.Count", count);
    // Reads indexes 0 to Count-1; the two probes after the loop ask for one below the first index
    // and one past the last.
    for (LONG i = 0; i < count.value.lVal; ++i) {
      Answer item = Get(list, "Item", {CComVariant(i)});
      if (IDispatch* u = ObjectOf(item)) out.Answer("Users.Item" + std::to_string(i), Get(u, "Name"));
    }
    out.Answer("Users.Item.-1", Get(list, "Item", {CComVariant(static_cast<LONG>(-1))}));
    out.Answer("Users.Item.Count", Get(list, "Item", {CComVariant(count.value.lVal)}));
  }

  Answer ui1 = Get(app, "DesktopUi");
  Answer ui2 = Get(app, "DesktopUi");
  IDispatch* ui = ObjectOf(ui1);
  // Writes "1" only when both gets returned a non-null, identical IDispatch pointer.
  out.Line("DesktopUi.same", ui && ui == ObjectOf(ui2) ? "1" : "0");
  if (ui) {
    out.Answer("GetMenuItemLocation.Tools.Options",
               Invoke(ui, "GetMenuItemLocation",
                      {CComVariant(static_cast<LONG>(18004)), CComVariant(static_cast<LONG>(19063))}));
    out.Answer("GetMenuItemLocation.Help",
               Invoke(ui, "GetMenuItemLocation",
                      {CComVariant(static_cast<LONG>(18006)), CComVariant(static_cast<LONG>(0))}));
    out.Answer("GetMenuItemLocation.unknown",
               Invoke(ui, "GetMenuItemLocation",
                      {CComVariant(static_cast<LONG>(18099)), CComVariant(static_cast<LONG>(0))}));
    out.Answer("GetMenuItemCommandId.19063",
               Invoke(ui, "GetMenuItemCommandId", {CComVariant(static_cast<LONG>(19063))}));
    out.Answer("GetMenuItemCommandId.19013",
               Invoke(ui, "GetMenuItemCommandId", {CComVariant(static_cast<LONG>(19013))}));
    Answer theme = Get(ui, "CurrentTheme");
    if (IDispatch* t = ObjectOf(theme)) {
      out.Answer("Theme.Version", Get(t, "Version"));
      out.Answer("Theme.ElementColor.12", Get(t, "ElementColor", {CComVariant(static_cast<LONG>(12))}));
      out.Answer("Theme.ElementTextColor.110",
                 Get(t, "ElementTextColor", {CComVariant(static_cast<LONG>(110))}));
      Answer colour = Get(t, "ElementColor", {CComVariant(static_cast<LONG>(5))});
      // Only success is recorded here, not the colour value.
      out.Line("Theme.ElementColor.5", SUCCEEDED(colour.hr) ? "ok" : "failed");
    }
    Answer bar = Get(ui, "StatusBar");
    if (IDispatch* b = ObjectOf(bar)) {
      out.Answer("StatusBar.PaneText.0", Get(b, "PaneText", {CComVariant(static_cast<LONG>(0))}));
      out.Answer("StatusBar.PaneText.5", Get(b, "PaneText", {CComVariant(static_cast<LONG>(5))}));
      out.Answer("StatusBar.ShowProgressBar.11",
                 Invoke(b, "ShowProgressBar", {CComVariant("Copying:"), CComVariant(static_cast<LONG>(11))}));
      out.Answer("StatusBar.ShowProgressBar.4",
                 Invoke(b, "ShowProgressBar", {CComVariant("Copying:"), CComVariant(static_cast<LONG>(4))}));
      out.Answer("StatusBar.StepIt", Invoke(b, "StepIt"));
      // PaneText(1) = "Scripted": a put with an index (the index first, the value last).
      std::u16string wide = skarn::com::Utf8ToUtf16("PaneText");
      LPOLESTR names[] = {wide.data()};
      DISPID id = 0;
      b->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
      CComVariant args[2] = {CComVariant("Scripted"), CComVariant(static_cast<LONG>(1))};
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS params{args, &named, 2, 1};
      // No result, exception info or argument-error index is requested, so only the decimal
      // HRESULT is recorded.
      out.Line("StatusBar.PaneText.1.put", std::to_string(b->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT,
                                                                    &params, nullptr, nullptr, nullptr)));
    }
  }

  Answer options = Get(app, "DesktopOptions");
  if (IDispatch* o = ObjectOf(options)) {
    // AlarmAdvanceUnit is put to 3 and then 0 before being read back, so the read shows which put
    // the object kept; AutoSaveInterval is read back the same way.
    out.Answer("Options.WorkDayBegins.put14", Put(o, "WorkDayBegins", CComVariant(static_cast<LONG>(14))));
    out.Answer("Options.AlarmAdvanceUnit.put3",
               Put(o, "AlarmAdvanceUnit", CComVariant(static_cast<LONG>(3))));
    out.Answer("Options.AlarmAdvanceUnit.put0",
               Put(o, "AlarmAdvanceUnit", CComVariant(static_cast<LONG>(0))));
    out.Answer("Options.AlarmAdvanceUnit", Get(o, "AlarmAdvanceUnit"));
    out.Answer("Options.AutoSaveInterval.put500",
               Put(o, "AutoSaveInterval", CComVariant(static_cast<LONG>(500))));
    out.Answer("Options.AutoSaveInterval", Get(o, "AutoSaveInterval"));
    // Answer prints an object only as its type, so this line holds "vt9" on success or the error
    // text.
    out.Answer("Options.Application.same", Get(o, "Application"));
  }
  // The same object through its dual interfaces, as a compiled client calls it.
  CComQIPtr<IDesktopApplication2> typed(app);
  LONG version = 0;
  out.Line("typed.ObjectModelVersion",
           typed && typed->get_ObjectModelVersion(&version) == S_OK ? std::to_string(version) : "failed");
  CComPtr<IDispatch> typedOptions;
  if (typed) typed->get_DesktopOptions(&typedOptions);
  CComQIPtr<IDesktopOptions> optionsItf(typedOptions);
  if (optionsItf) {
    // This call bypasses Answer, so its error text is taken from the thread's error object. The
    // line keeps the "code|text" form even when the put succeeds, and the text stays empty when
    // GetErrorInfo returns no object.
    HRESULT refused = optionsItf->put_WorkWeekBegins(2);
    std::string text;
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) == S_OK && info) {
      BSTR description = nullptr;
      info->GetDescription(&description);
      text = skarn::com::BstrToUtf8(description);
      SysFreeString(description);
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(refused));
    out.Line("typed.WorkWeekBegins.put2", std::string(code) + "|" + text);
  }
  // ActivePim is read again afterwards so the result can be compared with the earlier ActivePim
  // line.
  out.Answer("SwitchViews", Invoke(app, "SwitchViews", {CComVariant(static_cast<LONG>(0x74737432))}));
  out.Answer("ActivePim.after", Get(app, "ActivePim"));
  // Written last, so a reader knows the file is complete.
  out.Line("done", "1");
  return 0;
}

// A sink of both event interfaces: it records each event, and refuses a synchronisation start.
class CScriptSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  // Both event dispinterface IIDs map to the same IDispatch, so one class can serve either
  // connection point; m_prefix tells the two apart in the output.
  BEGIN_COM_MAP(CScriptSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IApplicationEvents, IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IDesktopUiEvents, IDispatch)
  END_COM_MAP()

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    // No type information and no name lookup are offered, so a source must call Invoke by dispatch
    // id.
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Each call becomes one "event=<prefix><id>" line with its arguments appended, so app event 3
  // with a string "x" and an I4 2 gives "event=app3 'x' 2". A by-reference string shows only as
  // "refbstr", and other types are left out.
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    std::string line = m_prefix + std::to_string(id);
    // i starts at cArgs and is decremented inside the test, so the body sees cArgs-1 down to 0,
    // and the test stops after 0 without wrapping.
    for (UINT i = params->cArgs; i-- > 0;) {  // script order: the last element is the first argument
      const VARIANT& v = params->rgvarg[i];
      if (v.vt == VT_BSTR)
        line += " '" + skarn::com::BstrToUtf8(v.bstrVal) + "'";
      else if (v.vt == VT_I4)
        line += " " + std::to_string(v.lVal);
      else if (v.vt == (VT_BYREF | VT_I4))
        line += " ref:" + std::to_string(*v.plVal);
      else if (v.vt == (VT_BYREF | VT_BSTR))
        line += " refbstr";
    }
    m_out->Line("event", line);
    // The event line is written first, so it shows the by-reference value before it is
    // overwritten. This code relies on rgvarg[1] being VT_BYREF|VT_I4 and rgvarg[0] being
    // VT_BYREF|VT_BSTR.
    if (id == 5 && m_prefix == "app" && params->cArgs == 3) {
      *params->rgvarg[1].plVal = 0;
      *params->rgvarg[0].pbstrVal = skarn::com::AllocBstr(std::string_view("Script says no"));
    }
    return S_OK;
  }

  // Not owned; it points at RunEvents' ResultFile, which outlives the message loop.
  ResultFile* m_out = nullptr;
  std::string m_prefix;
};

// Returns 3 when the application cannot be created and 0 once the wait ends.
int RunEvents(const char* resultPath, const char* goPath) {
  ResultFile out(resultPath);
  CComPtr<IDispatch> app;
  if (FAILED(CreateApplication(&app))) return 3;
  CComObject<CScriptSink>* appSink = nullptr;
  CComObject<CScriptSink>::CreateInstance(&appSink);
  // CreateInstance leaves the object with no references; this CComPtr takes the first one and
  // releases it when the function returns.
  CComPtr<IDispatch> appSinkRef(appSink);
  appSink->m_out = &out;
  appSink->m_prefix = "app";
  CComObject<CScriptSink>* uiSink = nullptr;
  CComObject<CScriptSink>::CreateInstance(&uiSink);
  CComPtr<IDispatch> uiSinkRef(uiSink);
  uiSink->m_out = &out;
  uiSink->m_prefix = "ui";

  // The sink is passed to the script call as a VT_UNKNOWN variant.
  CComVariant appSinkArg(static_cast<IUnknown*>(appSinkRef.p));
  out.Answer("EventsAdvise", Invoke(app, "EventsAdvise", {appSinkArg}));
  Answer ui = Get(app, "DesktopUi");
  if (IDispatch* u = ObjectOf(ui)) {
    CComVariant uiSinkArg(static_cast<IUnknown*>(uiSinkRef.p));
    out.Answer("UiEventsAdvise", Invoke(u, "UiEventsAdvise", {uiSinkArg}));
  }
  out.Line("advised", "1");
  // steady_clock keeps the 20-second limit independent of changes to the wall clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The go file is tested by trying to open it, so the loop ends as soon as the file exists.
  while (std::chrono::steady_clock::now() < deadline && std::ifstream(goPath).fail()) {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    ::usleep(5000);
  }
  // Written both when the go file appears and at the deadline, with nothing to tell the two apart.
  out.Line("done", "1");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes are 1 for missing arguments or an unknown mode, 2 when COM fails to start, 3 when
  // the application cannot be created and 0 otherwise; "events" also needs the go-file argument.
  if (argc < 3) return 1;
  if (FAILED(CoInitialize(nullptr))) return 2;
  UseTuvoDesktopLibAsClient();
  int result = 1;
  if (std::strcmp(argv[1], "calls") == 0) result = RunCalls(argv[2]);
  if (std::strcmp(argv[1], "events") == 0 && argc > 3) result = RunEvents(argv[2], argv[3]);
  // Each runner's COM pointers are released when it returns, which is before COM is shut down
  // here.
  CoUninitialize();
  return result;
}
