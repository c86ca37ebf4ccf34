/*
 * Checks the variant and safe-array functions against fixed expectations. The builders make source
 * variants, and Describe turns a call's HRESULT and result into one string. A table of ChangeCase
 * rows drives VariantChangeType through conversions, rounding, overflow, text parsing, dates and
 * bad target types. Further tests cover in-place and by-reference conversion, copying with and
 * without following references, clearing, and safe arrays with their bounds, element access, data
 * locking and copying.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/com/COM.h"

namespace {

// Each builder starts from VariantInit, which leaves the variant VT_EMPTY, then sets the tag and
// the member that matches it; the caller owns the result.
VARIANT I4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
VARIANT R8(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  return x;
}
VARIANT Bool(bool v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BOOL;
  x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return x;
}
// The string is allocated here, so a variant from Str has to go through VariantClear to free it.
VARIANT Str(std::u16string_view s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = skarn::com::AllocBstr(s);
  return x;
}
VARIANT Date(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_DATE;
  x.date = v;
  return x;
}
VARIANT Empty() {
  VARIANT x;
  VariantInit(&x);
  return x;
}
VARIANT Null() {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_NULL;
  return x;
}

// The result as text for comparison: "I4:5", "BSTR:abc", "BOOL:-1", "R8:2.5", or the HRESULT.
std::string Describe(HRESULT hr, const VARIANT& v) {
  char buf[64];
  // On failure the destination's contents are ignored and only the code is shown, so table entries
  // such as hr:8002000A compare the failure code alone.
  if (FAILED(hr)) {
    std::snprintf(buf, sizeof buf, "hr:%08X", static_cast<unsigned>(hr));
    return buf;
  }
  switch (v.vt) {
    case VT_I1:
      return "I1:" + std::to_string(v.cVal);
    case VT_UI1:
      return "UI1:" + std::to_string(v.bVal);
    case VT_I2:
      return "I2:" + std::to_string(v.iVal);
    case VT_UI2:
      return "UI2:" + std::to_string(v.uiVal);
    case VT_I4:
      return "I4:" + std::to_string(v.lVal);
    case VT_UI4:
      return "UI4:" + std::to_string(v.ulVal);
    case VT_I8:
      return "I8:" + std::to_string(v.llVal);
    case VT_UI8:
      return "UI8:" + std::to_string(v.ullVal);
    case VT_BOOL:
      // VARIANT_TRUE prints as -1, which is why the table expects BOOL:-1 rather than 1.
      return "BOOL:" + std::to_string(v.boolVal);
    case VT_BSTR:
      return "BSTR:" + skarn::com::BstrToUtf8(v.bstrVal);
    case VT_EMPTY:
      return "EMPTY";
    case VT_NULL:
      return "NULL";
    case VT_R4:
      std::snprintf(buf, sizeof buf, "R4:%g", v.fltVal);
      return buf;
    case VT_R8:
      std::snprintf(buf, sizeof buf, "R8:%g", v.dblVal);
      return buf;
    case VT_DATE:
      // %g keeps six significant digits, so the string-to-date row expects 36527.2 for a value a
      // quarter-day past 36527.
      std::snprintf(buf, sizeof buf, "DATE:%g", v.date);
      return buf;
    default:
      return "vt:" + std::to_string(v.vt);
  }
}

// One row of the conversion table: make builds a fresh source each time it runs, to and flags go
// straight to VariantChangeType, and expected is compared with Describe's text.
struct ChangeCase {
  const char* name;
  VARIANT (*make)();
  VARTYPE to;
  USHORT flags;
  const char* expected;
};

// Rows cover rounding half to even (2.5 to 2, 3.5 to 4, -2.5 to -2), range failures (40000 into a
// short, 256 into a byte, -1 into an unsigned), text with spaces or exponents, VARIANT_ALPHABOOL
// words, 15-digit doubles, day-counted dates with 36526 shown as 1/1/2000, and empty versus null
// sources.
const ChangeCase kCases[] = {
    {"int to string", [] { return I4(-42); }, VT_BSTR, 0, "BSTR:-42"},
    {"string to int", [] { return Str(u" 17 "); }, VT_I4, 0, "I4:17"},
    {"string with fraction rounds half to even", [] { return Str(u"2.5"); }, VT_I4, 0, "I4:2"},
    {"3.5 rounds up to even", [] { return R8(3.5); }, VT_I2, 0, "I2:4"},
    {"-2.5 rounds to even", [] { return R8(-2.5); }, VT_I4, 0, "I4:-2"},
    {"not a number", [] { return Str(u"12abc"); }, VT_I4, 0, "hr:80020005"},
    {"empty string is not a number", [] { return Str(u""); }, VT_I4, 0, "hr:80020005"},
    {"exponent", [] { return Str(u"1.5e3"); }, VT_I4, 0, "I4:1500"},
    {"overflow of a short", [] { return I4(40000); }, VT_I2, 0, "hr:8002000A"},
    {"negative to unsigned overflows", [] { return I4(-1); }, VT_UI4, 0, "hr:8002000A"},
    {"byte range", [] { return I4(255); }, VT_UI1, 0, "UI1:255"},
    {"byte overflow", [] { return I4(256); }, VT_UI1, 0, "hr:8002000A"},
    {"double overflow of long", [] { return R8(3e9); }, VT_I4, 0, "hr:8002000A"},
    {"true to int", [] { return Bool(true); }, VT_I4, 0, "I4:-1"},
    {"true to byte is all bits", [] { return Bool(true); }, VT_UI1, 0, "UI1:255"},
    {"int to bool", [] { return I4(7); }, VT_BOOL, 0, "BOOL:-1"},
    {"zero to bool", [] { return I4(0); }, VT_BOOL, 0, "BOOL:0"},
    {"bool to string is a number", [] { return Bool(true); }, VT_BSTR, 0, "BSTR:-1"},
    {"bool to string with words", [] { return Bool(false); }, VT_BSTR, VARIANT_ALPHABOOL, "BSTR:False"},
    {"word to bool", [] { return Str(u"tRuE"); }, VT_BOOL, 0, "BOOL:-1"},
    {"numeric text to bool", [] { return Str(u"0"); }, VT_BOOL, 0, "BOOL:0"},
    {"double to string", [] { return R8(2.5); }, VT_BSTR, 0, "BSTR:2.5"},
    {"double to string keeps 15 digits", [] { return R8(1.0 / 3); }, VT_BSTR, 0, "BSTR:0.333333333333333"},
    {"empty to int", Empty, VT_I4, 0, "I4:0"},
    {"empty to string", Empty, VT_BSTR, 0, "BSTR:"},
    {"null to int", Null, VT_I4, 0, "hr:80020005"},
    {"null to string", Null, VT_BSTR, 0, "hr:80020005"},
    {"anything to empty", [] { return Str(u"x"); }, VT_EMPTY, 0, "EMPTY"},
    {"int to double", [] { return I4(3); }, VT_R8, 0, "R8:3"},
    {"int to date", [] { return I4(36526); }, VT_DATE, 0, "DATE:36526"},
    {"date out of range", [] { return R8(1e9); }, VT_DATE, 0, "hr:8002000A"},
    {"date to string", [] { return Date(36526.5); }, VT_BSTR, 0, "BSTR:1/1/2000 12:00:00 PM"},
    {"midnight shows no time", [] { return Date(36526.0); }, VT_BSTR, 0, "BSTR:1/1/2000"},
    {"string to date", [] { return Str(u"2000-01-02 06:00"); }, VT_DATE, 0, "DATE:36527.2"},
    {"no date", [] { return Str(u"someday"); }, VT_DATE, 0, "hr:80020005"},
    {"int to 64 bits", [] { return I4(-5); }, VT_I8, 0, "I8:-5"},
    {"int to error", [] { return I4(5); }, VT_ERROR, 0, "hr:80020005"},
    {"bad target type", [] { return I4(5); }, 99, 0, "hr:80020008"},
};

// Each row gets its own source and destination, and both are cleared afterwards, so string sources
// and string results are freed even when the expectation fails.
TEST(VariantChangeType, ConversionTable) {
  for (const ChangeCase& c : kCases) {
    VARIANT src = c.make();
    VARIANT dst;
    VariantInit(&dst);
    HRESULT hr = VariantChangeType(&dst, &src, c.flags, c.to);
    EXPECT_EQ(Describe(hr, dst), c.expected) << c.name;
    VariantClear(&src);
    VariantClear(&dst);
  }
}

// Passing the same variant as source and destination converts it in place; the string it held has
// to be released by the call, since v then holds an integer and is not cleared afterwards.
TEST(VariantChangeType, InPlaceConversionFreesTheOldString) {
  VARIANT v = Str(u"123");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 123);

  // A failed conversion leaves the destination as it was.
  VARIANT s = Str(u"keep");
  VARIANT bad = Str(u"x");
  EXPECT_EQ(VariantChangeType(&s, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(skarn::com::BstrToUtf8(s.bstrVal), "keep");
  VariantClear(&s);
  VariantClear(&bad);
}

TEST(VariantChangeType, ByReferenceSourcesAreFollowed) {
  LONG value = 99;
  VARIANT ref;
  VariantInit(&ref);
  // VT_BYREF with VT_I4 makes plVal point at the local value; the conversion reads 99 through it
  // and produces a new string.
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &value;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(out.bstrVal), "99");
  VariantClear(&out);

  VARIANT inner = Str(u"7");
  VARIANT refv;
  VariantInit(&refv);
  // A reference to a variant is followed one level to inner's string 7, which converts to the
  // short 7; refv does not own inner, so only inner is cleared.
  refv.vt = VT_BYREF | VT_VARIANT;
  refv.pvarVal = &inner;
  ASSERT_EQ(VariantChangeType(&out, &refv, 0, VT_I2), S_OK);
  EXPECT_EQ(out.iVal, 7);
  VariantClear(&inner);
}

TEST(Variant, CopyDuplicatesStringsAndCopyIndFollowsReferences) {
  // The zero in the middle would end a C string; SysAllocStringLen with length 3 keeps all three
  // characters, and the copy has to keep them too.
  const OLECHAR raw[] = {u'x', 0, u'y'};
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocStringLen(raw, 3);
  VARIANT b;
  VariantInit(&b);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(SysStringLen(b.bstrVal), 3u) << "embedded zero kept";

  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_BSTR;
  // ref points at a's string slot; VariantCopy copies the reference itself, while VariantCopyInd
  // follows it and duplicates the string.
  ref.pbstrVal = &a.bstrVal;
  VARIANT c;
  VariantInit(&c);
  ASSERT_EQ(VariantCopy(&c, &ref), S_OK);
  EXPECT_EQ(c.vt, VT_BYREF | VT_BSTR) << "VariantCopy keeps the reference";
  ASSERT_EQ(VariantCopyInd(&c, &ref), S_OK);
  EXPECT_EQ(c.vt, VT_BSTR);
  EXPECT_NE(c.bstrVal, a.bstrVal);
  EXPECT_EQ(SysStringLen(c.bstrVal), 3u);

  VariantClear(&a);
  VariantClear(&b);
  VariantClear(&c);
  EXPECT_EQ(c.vt, VT_EMPTY);
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x77;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(SafeArray, BoundsAndElementsOfTwoDimensions) {
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, -1}};  // dimension 1: 1..3, dimension 2: -1..0
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  LONG lb = 0, ub = 0;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &ub), S_OK);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 3);
  EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &ub), S_OK);
  EXPECT_EQ(lb, -1);
  EXPECT_EQ(ub, 0);
  EXPECT_EQ(SafeArrayGetLBound(psa, 3, &lb), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 0, &ub), DISP_E_BADINDEX);

  // Each cell gets i*10+j, so every value is distinct: (1,-1) holds 9, (2,-1) holds 19, (1,0)
  // holds 10.
  for (LONG i = 1; i <= 3; ++i)
    for (LONG j = -1; j <= 0; ++j) {
      LONG idx[2] = {i, j};
      LONG value = i * 10 + j;
      ASSERT_EQ(SafeArrayPutElement(psa, idx, &value), S_OK);
    }
  // Index 4 is one past dimension 1's upper bound and -2 one below dimension 2's lower bound; both
  // are rejected, whether putting or getting.
  LONG outside[2] = {4, 0};
  LONG value = 0;
  EXPECT_EQ(SafeArrayPutElement(psa, outside, &value), DISP_E_BADINDEX);
  LONG below[2] = {1, -2};
  EXPECT_EQ(SafeArrayGetElement(psa, below, &value), DISP_E_BADINDEX);

  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  // The first dimension varies fastest.
  EXPECT_EQ(data[0], 9);
  EXPECT_EQ(data[1], 19);
  // With three elements in dimension 1, offset 3 wraps it once: i = 1, j = 0, so the value is 10.
  EXPECT_EQ(data[3], 10);
  // While the data is accessed the array is locked and cannot be destroyed; the first unaccess
  // releases the lock and a second one finds none held.
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, StringElementsAreCopiedInAndOut) {
  // A one-dimensional array of two strings with lower bound 0, so index 1 is its last element.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
  ASSERT_NE(psa, nullptr);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  BSTR s = SysAllocString(u"hello");
  LONG i = 1;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, s), S_OK);
  // The array keeps its own copy, so freeing s after the put leaves the element intact; the string
  // the get returns is a copy the caller frees.
  SysFreeString(s);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  EXPECT_EQ(skarn::com::BstrView(out), u"hello");
  SysFreeString(out);

  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = psa;
  VARIANT copy;
  VariantInit(&copy);
  // Copying an array variant duplicates the array and its strings; v still owns psa, so clearing v
  // destroys it.
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  EXPECT_NE(copy.parray, psa);
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &out), S_OK);
  EXPECT_EQ(skarn::com::BstrView(out), u"hello");
  SysFreeString(out);
  VariantClear(&copy);
  VariantClear(&v);
}

}  // namespace
