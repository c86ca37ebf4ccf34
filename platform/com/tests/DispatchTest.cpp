/*
 * Exercises the dispatch layer built on the calculator's type descriptions. It covers name lookup,
 * argument coercion and ordering, property puts, by-reference write-back, error codes and the
 * argument index they report, and optional and named arguments. It also covers turning member
 * failures into EXCEPINFO, type information, and object-to-value conversion. Each fixture test
 * creates a fresh CCalc and keeps only its IDispatch, then checks at teardown that the module lock
 * count is back to zero, so any leaked reference fails the test. Further tests cover the VARIANT
 * enumerator, the per-thread error slot, and a derived interface whose dispatch also serves its
 * base's members.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/com/tests/TestObjects.h"

namespace {

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CComObject<CCalc>* obj = nullptr;
    ASSERT_EQ(CComObject<CCalc>::CreateInstance(&obj), S_OK);
    // disp_ takes the reference that QueryInterface adds, and it is the one TearDown releases.
    ASSERT_EQ(obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp_)), S_OK);
  }
  void TearDown() override {
    // Release must come before the lock-count check, because the object stays alive while disp_
    // holds it.
    disp_.Release();
    EXPECT_EQ(_Module.GetLockCount(), 0) << "every object was released";
  }

  // Looks up a single name. On failure the EXPECT records a test failure, but the function still
  // returns whatever GetIDsOfNames left in id, starting from DISPID_UNKNOWN.
  DISPID IdOf(const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    return id;
  }

  // Positional arguments in the order written (they are reversed into DISPPARAMS here).
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result, UINT* argErr = nullptr,
               EXCEPINFO* ei = nullptr) {
    // IDispatch wants the last argument at rgvarg[0], so {a, b} becomes {b, a}. args is taken by
    // value, so the caller's vector keeps its order.
    std::reverse(args.begin(), args.end());
    // There are no named arguments: the named-id pointer is null and its count is 0.
    DISPPARAMS dp{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    return disp_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, result, ei, argErr);
  }

  // Builds a VT_I4 VARIANT by value. It owns no resources, so callers never clear it.
  static VARIANT I4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
  }

  // The fixture's only reference to the calculator under test.
  CComPtr<IDispatch> disp_;
};

TEST_F(DispatchTest, NamesMapToDispidsWithoutRegardToCase) {
  EXPECT_EQ(IdOf(u"add"), 1);
  EXPECT_EQ(IdOf(u"NAME"), 2);
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"Describe"), const_cast<LPOLESTR>(u"SCALE"),
                      const_cast<LPOLESTR>(u"nope")};
  DISPID ids[3];
  // With several names, the first is the member and the rest are its parameters. One unknown name
  // makes the whole call fail, but the known ids are still filled in.
  EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 6);
  // Describe's parameters are value, scale and text, so SCALE resolves to 1.
  EXPECT_EQ(ids[1], 1) << "parameters are numbered from 0";
  // The unmatched name's slot is set to DISPID_UNKNOWN rather than left unset.
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Subtract")};
  // ICalc has no member by this name at all.
  EXPECT_EQ(disp_->GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchTest, MethodByNameConvertsArgumentsAndReturnsTheResult) {
  CComVariant result;
  CComVariant text(u"40");  // coerced to the long parameter
  // In written order {"40", 2}, the string lands at rgvarg[1] after reversal. It is converted to
  // LONG 40 for a, giving 40 + 2 = 42.
  ASSERT_EQ(Call(IdOf(u"Add"), DISPATCH_METHOD, {text, I4(2)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 42);
  // Property-get callers may also ask with DISPATCH_METHOD|DISPATCH_PROPERTYGET.
  result.Clear();
  // DISPID 1 is Add, and the combined flags are accepted for a method: 1 + 1 = 2.
  ASSERT_EQ(Call(1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {I4(1), I4(1)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 2);
}

TEST_F(DispatchTest, PropertyPutTakesTheNamedValueArgument) {
  CComVariant value(u"Ada");
  DISPID put = DISPID_PROPERTYPUT;
  // A property put passes its value as the one named argument, whose DISPID is DISPID_PROPERTYPUT.
  // That is why cNamedArgs is 1.
  DISPPARAMS dp{&value, &put, 1, 1};
  // Name uses DISPID 2 for both get and put, so the flags select put_Name. No result VARIANT is
  // needed.
  ASSERT_EQ(disp_->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr), S_OK);
  CComVariant result;
  ASSERT_EQ(Call(2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(skarn::com::BstrToUtf8(result.bstrVal), "Ada");
}

TEST_F(DispatchTest, ByReferenceArgumentsAreWrittenBack) {
  // Exactly typed references reach the method directly.
  LONG number = 7;
  BSTR text = SysAllocString(u"abc");
  VARIANT refs[2];
  VariantInit(&refs[0]);
  VariantInit(&refs[1]);
  // The arguments are laid out in reverse by hand: rgvarg[1] is the first parameter, number, and
  // rgvarg[0] is the second, text.
  refs[1].vt = VT_BYREF | VT_I4;
  refs[1].plVal = &number;
  refs[0].vt = VT_BYREF | VT_BSTR;
  refs[0].pbstrVal = &text;
  DISPPARAMS dp{refs, nullptr, 2, 0};
  // Swap (DISPID 3) sets number to the old text's length and text to the old number, so 7 and
  // "abc" become 3 and "7".
  ASSERT_EQ(disp_->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(skarn::com::BstrToUtf8(text), "7");
  // Swap freed the original BSTR and stored a new one through the pointer, so only the new one is
  // freed here.
  SysFreeString(text);

  // Variant references (as script engines pass them) are converted in and written back.
  CComVariant a(u"12");
  CComVariant b(5);
  VARIANT vrefs[2];
  VariantInit(&vrefs[0]);
  VariantInit(&vrefs[1]);
  vrefs[1].vt = VT_BYREF | VT_VARIANT;
  // a is the first parameter (number) and b the second (text). Each is converted to the
  // parameter's type before the call and written back afterwards.
  vrefs[1].pvarVal = &a;
  vrefs[0].vt = VT_BYREF | VT_VARIANT;
  vrefs[0].pvarVal = &b;
  DISPPARAMS vdp{vrefs, nullptr, 2, 0};
  ASSERT_EQ(disp_->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &vdp, nullptr, nullptr, nullptr), S_OK);
  // a went in as "12" and was converted to LONG 12. Its written-back value is the length of b's
  // text form, and a's string is replaced with a VT_I4.
  EXPECT_EQ(a.vt, VT_I4);
  EXPECT_EQ(a.lVal, 1) << "length of \"5\"";
  // b changes from VT_I4 to VT_BSTR and now holds the old number 12 as text.
  EXPECT_EQ(b.vt, VT_BSTR);
  EXPECT_EQ(skarn::com::BstrToUtf8(b.bstrVal), "12");
}

TEST_F(DispatchTest, ArgumentErrorsNameTheArgument) {
  CComVariant result;
  // Seeded with 99 so the test can tell that Invoke actually wrote argErr.
  UINT argErr = 99;
  CComVariant bad(u"forty");
  // The failing argument is reported by its rgvarg index, not by its parameter position.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {I4(1), bad}, &result, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u) << "the last argument is rgvarg[0]";

  // A reference of the wrong type cannot be written back.
  SHORT small = 1;
  BSTR text = nullptr;
  VARIANT refs[2];
  VariantInit(&refs[0]);
  VariantInit(&refs[1]);
  // A VT_I2 reference cannot receive the LONG that Swap writes, so the first parameter, at
  // rgvarg[1], is rejected with index 1.
  refs[1].vt = VT_BYREF | VT_I2;
  refs[1].piVal = &small;
  refs[0].vt = VT_BYREF | VT_BSTR;
  refs[0].pbstrVal = &text;
  DISPPARAMS dp{refs, nullptr, 2, 0};
  EXPECT_EQ(disp_->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);

  // Add takes exactly two inputs; its retval parameter does not count as an argument. So one or
  // three arguments are refused.
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {I4(1)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(1, DISPATCH_METHOD, {I4(1), I4(2), I4(3)}, &result), DISP_E_BADPARAMCOUNT);
  // No member has DISPID 77.
  EXPECT_EQ(Call(77, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  // Add is a method, so a property put on its DISPID finds no member.
  EXPECT_EQ(Call(1, DISPATCH_PROPERTYPUT, {I4(1), I4(2)}, &result), DISP_E_MEMBERNOTFOUND);
  // Any riid other than IID_NULL is refused with DISP_E_UNKNOWNINTERFACE.
  EXPECT_EQ(disp_->Invoke(1, ICalc::kIID, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, DatesOptionalArgumentsAndNamedArguments) {
  CComVariant start(36526.0, VT_DATE);
  CComVariant result;
  // DaysAfter adds 3 to 36526.0 to give 36529.0, and the result keeps the retval's VT_DATE type.
  ASSERT_EQ(Call(5, DISPATCH_METHOD, {start, I4(3)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_DATE);
  EXPECT_EQ(result.date, 36529.0);

  result.Clear();
  // Only value is given, so scale falls back to the Default(LONG{1}) declared in the description.
  ASSERT_EQ(Call(6, DISPATCH_METHOD, {I4(5)}, &result), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(result.bstrVal), "5x1") << "the default of the missing argument";

  // scale given by name (parameter 1), value positionally.
  VARIANT args[2] = {I4(4), I4(9)};
  DISPID named[] = {1};
  DISPPARAMS dp{args, named, 2, 1};
  result.Clear();
  ASSERT_EQ(disp_->Invoke(6, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(result.bstrVal), "9x4");
}

TEST_F(DispatchTest, FailuresBecomeExceptionsFromTheErrorInformation) {
  CComVariant result;
  EXCEPINFO ei{};
  // An arbitrary failure code that Fail hands to Error.
  HRESULT failure = static_cast<HRESULT>(0x8004F001);
  // When given an EXCEPINFO, Invoke returns DISP_E_EXCEPTION and moves the member's HRESULT into
  // scode.
  ASSERT_EQ(Call(4, DISPATCH_METHOD, {I4(failure)}, &result, nullptr, &ei), DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, failure);
  EXPECT_EQ(skarn::com::BstrToUtf8(ei.bstrDescription), "The calculation failed");
  // The caller owns the three strings in EXCEPINFO and frees all of them.
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
  // The error information was taken by the dispatch layer.
  IErrorInfo* left = nullptr;
  // S_FALSE means the thread's error slot is empty.
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);

  // Without EXCEPINFO the member's own HRESULT comes back, and the information stays for the caller.
  EXPECT_EQ(Call(4, DISPATCH_METHOD, {I4(failure)}, &result), failure);
  CComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  GUID iid{};
  info->GetGUID(&iid);
  // The recorded GUID is the one that Fail passes to Error.
  EXPECT_EQ(iid, ICalc::kIID);
}

TEST_F(DispatchTest, TypeInformationDescribesTheInterface) {
  UINT count = 0;
  ASSERT_EQ(disp_->GetTypeInfoCount(&count), S_OK);
  // There is one type description, the one for ICalc.
  EXPECT_EQ(count, 1u);
  CComPtr<ITypeInfo> info;
  ASSERT_EQ(disp_->GetTypeInfo(0, 0, &info), S_OK);
  BSTR names[4] = {};
  UINT got = 0;
  // Asks for the names of DISPID 6, Describe: the member name, then value and scale. The retval
  // parameter text is not returned, so only 3 of the 4 slots are filled.
  ASSERT_EQ(info->GetNames(6, names, 4, &got), S_OK);
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(skarn::com::BstrToUtf8(names[0]), "Describe");
  EXPECT_EQ(skarn::com::BstrToUtf8(names[2]), "scale");
  // GetNames allocates each name, and the caller frees them.
  for (UINT i = 0; i < got; ++i) SysFreeString(names[i]);
  // GetDescription exposes the interface description behind this type info.
  EXPECT_EQ(info->GetDescription()->iid, ICalc::kIID);

  CComPtr<ITypeLib> lib;
  // Version 1.0 matches the CalcTypeLib registration.
  ASSERT_EQ(LoadRegTypeLib(LIBID_CalcLib, 1, 0, 0, &lib), S_OK);
  EXPECT_EQ(lib->GetTypeInfoCount(), 3u) << "two interfaces and a coclass";
  CComPtr<ITypeLib> newer;
  // No version 2 is registered, so the load fails.
  EXPECT_EQ(LoadRegTypeLib(LIBID_CalcLib, 2, 0, 0, &newer), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(DispatchTest, ObjectsConvertThroughTheirValueProperty) {
  CComQIPtr<ICalc> calc(disp_.p);
  // Sets the Value property through the concrete object, casting from ICalc* to CCalc* to
  // CComObject<CCalc>*.
  static_cast<CComObject<CCalc>*>(static_cast<CCalc*>(calc.p))->m_value = 12;
  CComVariant object(disp_.p);
  CComVariant text;
  // Converting an object VARIANT to a string reads its DISPID_VALUE property, so m_value 12
  // becomes "12".
  ASSERT_EQ(VariantChangeType(&text, &object, 0, VT_BSTR), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(text.bstrVal), "12");
  // VARIANT_NOVALUEPROP turns off that property lookup, so the same kind of conversion fails.
  EXPECT_EQ(VariantChangeType(&text, &object, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  CComVariant none(static_cast<IDispatch*>(nullptr));
  // A null IDispatch has no value property to read.
  EXPECT_EQ(VariantChangeType(&text, &none, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

TEST(EnumVariant, HandsOutCopiesInOrder) {
  std::vector<VARIANT> items(3);
  for (LONG i = 0; i < 3; ++i) {
    VariantInit(&items[i]);
    items[i].vt = VT_BSTR;
    items[i].bstrVal = skarn::com::AllocBstr(std::string_view(std::to_string(i)));
  }
  CComPtr<IEnumVARIANT> e;
  ASSERT_EQ(skarn::com::CreateVariantEnumerator(items, &e), S_OK);
  for (VARIANT& v : items) VariantClear(&v);  // the enumerator keeps its own copies

  VARIANT got[2];
  ULONG fetched = 0;
  // Next hands out copies of items 0 and 1, which the caller must clear.
  ASSERT_EQ(e->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(skarn::com::BstrToUtf8(got[1].bstrVal), "1");
  VariantClear(&got[0]);
  VariantClear(&got[1]);
  CComPtr<IEnumVARIANT> clone;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  // Skip(2) with one item left moves to the end and reports S_FALSE.
  EXPECT_EQ(e->Skip(2), S_FALSE) << "only one left";
  // At the end, Next returns S_FALSE and sets fetched to 0.
  EXPECT_EQ(e->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // The clone was taken after two items, so it still yields item 2 after the original is
  // exhausted.
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK) << "the clone kept its position";
  EXPECT_EQ(skarn::com::BstrToUtf8(got[0].bstrVal), "2");
  VariantClear(&got[0]);
  // Reset returns to the first item.
  e->Reset();
  ASSERT_EQ(e->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(got[0].bstrVal), "0");
  VariantClear(&got[0]);
}

TEST(ErrorInfo, RoundTripThroughTheThreadSlot) {
  CComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(&create), S_OK);
  create->SetGUID(ICalc::kIID);
  create->SetSource(const_cast<LPOLESTR>(u"Calc.Source"));
  create->SetDescription(const_cast<LPOLESTR>(u"It broke"));
  create->SetHelpContext(12);
  CComQIPtr<IErrorInfo> info(create.p);
  ASSERT_TRUE(info);
  // Puts the error object into the calling thread's slot.
  ASSERT_EQ(SetErrorInfo(0, info), S_OK);

  CComPtr<IErrorInfo> got;
  ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
  // GetErrorInfo returns the same object that was set, not a copy.
  EXPECT_EQ(got.p, info.p);
  CComBSTR source, description;
  got->GetSource(&source);
  got->GetDescription(&description);
  DWORD ctx = 0;
  got->GetHelpContext(&ctx);
  EXPECT_EQ(source.ToUtf8(), "Calc.Source");
  EXPECT_EQ(description.ToUtf8(), "It broke");
  EXPECT_EQ(ctx, 12u);
  CComPtr<IErrorInfo> again;
  EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE) << "taking it clears the slot";

  // Each thread has its own slot.
  SetErrorInfo(0, info);
  HRESULT other = S_OK;
  // A new thread sees an empty slot even though the main thread's slot is filled.
  std::thread([&] {
    IErrorInfo* p = nullptr;
    other = GetErrorInfo(0, &p);
  }).join();
  EXPECT_EQ(other, S_FALSE);
  // Empties the main thread's slot so later tests do not pick up this error.
  SetErrorInfo(0, nullptr);
}

}  // namespace

namespace {

// A second version of an interface that adds members to the first.
struct ICalc2 : public ICalc {
  SKARN_IID("6A1D2E34-5B7C-4E21-9F0A-1C2D3E4F5A60");
  STDMETHOD(Negate)(LONG value, LONG* result) PURE;
};

// Passing ICalc's description as the base lets ICalc2's dispatch serve ICalc's members too.
// Negate's DISPID 20 lies outside ICalc's ids.
const skarn::com::InterfaceDesc& DescribeICalc2() {
  using skarn::com::Param;
  static const auto desc =
      skarn::com::InterfaceBuilder<ICalc2>("ICalc2", skarn::com::InterfaceKind::Dual,
                                           skarn::com::FindInterfaceDesc(ICalc::kIID))
          .Method<&ICalc2::Negate>(20, "Negate", {Param("value"), Param::Retval("result")})
          .Build();
  return desc;
}

// A library holding only ICalc2, with no coclasses and no enumerations.
const skarn::com::TypeLibDesc& Calc2Lib() {
  static const skarn::com::TypeLibDesc lib{skarn::com::MakeGuid("6A1D2E35-5B7C-4E21-9F0A-1C2D3E4F5A60"),
                                           "Calc2Lib",
                                           1,
                                           0,
                                           0,
                                           "",
                                           {&DescribeICalc2()},
                                           {}};
  return lib;
}

// Only Add and Negate do real work; the other members return E_NOTIMPL. The test below calls only
// these two.
class CCalc2 : public CComObjectRootEx<CComSingleThreadModel>, public IDispatchImpl<ICalc2> {
 public:
  BEGIN_COM_MAP(CCalc2)
  COM_INTERFACE_ENTRY(ICalc2)
  COM_INTERFACE_ENTRY(ICalc)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override {
    *sum = a + b;
    return S_OK;
  }
  STDMETHOD(get_Name)(BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(put_Name)(BSTR) override { return E_NOTIMPL; }
  STDMETHOD(Swap)(LONG*, BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(Fail)(LONG) override { return E_NOTIMPL; }
  STDMETHOD(DaysAfter)(DATE, LONG, DATE*) override { return E_NOTIMPL; }
  STDMETHOD(Describe)(VARIANT, LONG, BSTR*) override { return E_NOTIMPL; }
  STDMETHOD(Fire)(LONG) override { return E_NOTIMPL; }
  STDMETHOD(get_Value)(LONG*) override { return E_NOTIMPL; }
  STDMETHOD(Negate)(LONG value, LONG* result) override {
    *result = -value;
    return S_OK;
  }
};

TEST(DerivedInterface, MembersOfTheBaseAreServedToo) {
  // Calc2Lib is registered first; it is the only library that describes ICalc2.
  skarn::com::TypeLibRegistration registration(Calc2Lib());
  CComObject<CCalc2>* obj = nullptr;
  ASSERT_EQ(CComObject<CCalc2>::CreateInstance(&obj), S_OK);
  CComPtr<IDispatch> disp;
  ASSERT_EQ(obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);

  LPOLESTR names[] = {const_cast<LPOLESTR>(u"add"), const_cast<LPOLESTR>(u"NEGATE")};
  DISPID ids[2];
  // Names resolve at both levels: "add" from the base and "NEGATE" from ICalc2, each regardless of
  // case.
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &names[0], 1, 0, &ids[0]), S_OK);
  ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, &names[1], 1, 0, &ids[1]), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 20);

  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  // rgvarg[1] = 3 is a and rgvarg[0] = 5 is b, so Add returns 8.
  args[0].vt = args[1].vt = VT_I4;
  args[0].lVal = 5;
  args[1].lVal = 3;
  DISPPARAMS two{args, nullptr, 2, 0};
  CComVariant result;
  ASSERT_EQ(disp->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &two, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, 8);
  // The same array with cArgs 1 passes only rgvarg[0], which is 5, so Negate returns -5.
  DISPPARAMS one{args, nullptr, 1, 0};
  result.Clear();
  ASSERT_EQ(disp->Invoke(20, IID_NULL, 0, DISPATCH_METHOD, &one, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, -5);
}

}  // namespace
