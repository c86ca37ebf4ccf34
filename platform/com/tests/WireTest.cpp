/*
 * Checks that WireWriter and WireReader carry variants intact and refuse damaged input. A writer
 * collects values into bytes handed over by Take. A reader built over those bytes returns one
 * variant per Variant call, in the order written, optionally with the type that was sent, and
 * Failed reports whether any read went wrong. The damaged cases build raw payloads with the
 * writer's low-level U32, U64 and Bytes calls.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/com/ComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Wire.h"

namespace {

using skarn::com::WireReader;
using skarn::com::WireWriter;

TEST(Wire, ValuesComeBackAsTheyWereWritten) {
  // Dimension 1 spans 1..2 and dimension 2 spans 0..2; each cell holds i*10+j, so cell (1,2) holds
  // the 12 checked below.
  SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 0}};
  SAFEARRAY* grid = SafeArrayCreate(VT_VARIANT, 2, bounds);
  for (LONG i = 1; i <= 2; ++i)
    for (LONG j = 0; j < 3; ++j) {
      LONG index[2] = {i, j};
      CComVariant cell(i * 10 + j);
      SafeArrayPutElement(grid, index, &cell);
    }
  LONG cellIndex[2] = {2, 1};
  // Cell (2,1) is overwritten with a string so the grid mixes element types.
  CComVariant text("x");
  SafeArrayPutElement(grid, cellIndex, &text);

  CComVariant gridValue;
  gridValue.vt = VT_ARRAY | VT_VARIANT;
  gridValue.parray = grid;
  CComVariant date;
  date.vt = VT_DATE;
  date.date = 45000.25;
  LONG counted = 7;
  // References point at local storage; the reader returns the pointed-to value, not a pointer.
  VARIANT byRef;
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &counted;
  CComVariant inner("inner");
  VARIANT variantRef;
  variantRef.vt = VT_BYREF | VT_VARIANT;
  variantRef.pvarVal = &inner;
  // An empty string and a null BSTR are sent separately, and the reader keeps them apart: the
  // first comes back non-null, the second null.
  CComVariant empty("");
  CComVariant null;
  null.vt = VT_BSTR;
  null.bstrVal = nullptr;

  WireWriter w(0);
  const VARIANT* values[] = {&gridValue, &date, &byRef, &variantRef, &empty, &null};
  for (const VARIANT* v : values) ASSERT_EQ(w.Variant(*v), S_OK);
  auto bytes = w.Take();
  WireReader r(bytes);

  CComVariant got;
  VARTYPE sent = 0;
  ASSERT_EQ(r.Variant(&got, &sent), S_OK);
  EXPECT_EQ(sent, VT_ARRAY | VT_VARIANT);
  LONG lo = 0;
  LONG hi = 0;
  SafeArrayGetLBound(got.parray, 1, &lo);
  // Dimension 2's upper bound is 0 + 3 - 1 = 2.
  SafeArrayGetUBound(got.parray, 2, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  CComVariant cell;
  LONG index[2] = {1, 2};
  SafeArrayGetElement(got.parray, index, &cell);
  EXPECT_EQ(cell.lVal, 12);
  cell.Clear();
  SafeArrayGetElement(got.parray, cellIndex, &cell);
  EXPECT_EQ(skarn::com::BstrToUtf8(cell.bstrVal), "x");

  got.Clear();
  ASSERT_EQ(r.Variant(&got), S_OK);
  EXPECT_EQ(got.vt, VT_DATE);
  EXPECT_EQ(got.date, 45000.25);
  got.Clear();
  ASSERT_EQ(r.Variant(&got, &sent), S_OK);
  EXPECT_EQ(sent, VT_BYREF | VT_I4) << "a reference arrives as its value, marked by the type sent";
  EXPECT_EQ(got.vt, VT_I4);
  EXPECT_EQ(got.lVal, 7);
  got.Clear();
  ASSERT_EQ(r.Variant(&got, &sent), S_OK);
  EXPECT_EQ(sent, VT_BYREF | VT_VARIANT);
  EXPECT_EQ(skarn::com::BstrToUtf8(got.bstrVal), "inner");
  got.Clear();
  ASSERT_EQ(r.Variant(&got), S_OK);
  ASSERT_NE(got.bstrVal, nullptr) << "an empty string stays a string";
  got.Clear();
  ASSERT_EQ(r.Variant(&got), S_OK);
  EXPECT_EQ(got.bstrVal, nullptr);
  // After all six values the reader has met no error.
  EXPECT_FALSE(r.Failed());
}

TEST(Wire, AnEmptyArraySpanningEveryLongComesBackAlike) {
  // One dimension without elements makes the array empty whatever the others span.
  SAFEARRAYBOUND bounds[2] = {{0, 5}, {0xFFFFFFFF, std::numeric_limits<LONG>::min()}};
  CComVariant value;
  value.vt = VT_ARRAY | VT_I4;
  // The first dimension has no elements; the second starts at the smallest LONG and holds
  // 0xFFFFFFFF elements, so its upper bound is -2147483648 + 4294967295 - 1 = 2147483646, the
  // largest LONG minus one.
  value.parray = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(value.parray, nullptr);
  WireWriter w(0);
  ASSERT_EQ(w.Variant(value), S_OK);
  auto bytes = w.Take();
  WireReader r(bytes);
  CComVariant got;
  ASSERT_EQ(r.Variant(&got), S_OK);
  LONG lo = 0;
  LONG hi = 0;
  SafeArrayGetLBound(got.parray, 2, &lo);
  SafeArrayGetUBound(got.parray, 2, &hi);
  EXPECT_EQ(lo, std::numeric_limits<LONG>::min());
  EXPECT_EQ(hi, std::numeric_limits<LONG>::max() - 1);
  EXPECT_FALSE(r.Failed());
}

TEST(Wire, DamagedPayloadsAreRefusedWithoutReadingPastTheEnd) {
  auto payload = [](auto write) {
    WireWriter w(0);
    write(w);
    return w.Take();
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"a cut number", payload([](WireWriter& w) {
         w.U32(VT_I4);
         w.U32(1);
       })},
      {"a string longer than the payload", payload([](WireWriter& w) {
         w.U32(VT_BSTR);
         w.U32(1000);
       })},
      {"a string of odd length", payload([](WireWriter& w) {
         w.U32(VT_BSTR);
         w.Bytes("abc", 3);
       })},
      {"too many dimensions", payload([](WireWriter& w) {
         w.U32(VT_ARRAY | VT_I4);
         w.U32(1000);
       })},
      {"too many elements", payload([](WireWriter& w) {
         // Two dimensions of 2^20 elements each ask for 2^40 elements.
         w.U32(VT_ARRAY | VT_I4);
         w.U32(2);
         for (int d = 0; d < 2; ++d) {
           w.U32(0);
           w.U32(1u << 20);
         }
       })},
      {"elements missing", payload([](WireWriter& w) {
         w.U32(VT_ARRAY | VT_I4);
         w.U32(1);
         w.U32(0);
         w.U32(3);
         w.U64(1);
       })},
      {"an unknown type", payload([](WireWriter& w) { w.U32(0x7F); })},
      {"a variant by value", payload([](WireWriter& w) { w.U32(VT_VARIANT); })},
      {"a reference that is no object reference", payload([](WireWriter& w) {
         w.U32(VT_UNKNOWN);
         w.Bytes("0123456789", 10);
       })},
      {"nesting without end", payload([](WireWriter& w) {
         // A hundred nested one-element variant arrays with nothing at the bottom.
         for (int i = 0; i < 100; ++i) {
           w.U32(VT_ARRAY | VT_VARIANT);
           w.U32(1);
           w.U32(0);
           w.U32(1);
         }
       })},
      {"references to variants without end (deeper than the stack)", payload([](WireWriter& w) {
         // 2^20 reference-to-variant tags in a row, each announcing another variant.
         for (int i = 0; i < (1 << 20); ++i) w.U32(VT_BYREF | VT_VARIANT);
       })},
      {"an upper bound past the largest LONG", payload([](WireWriter& w) {
         // Lower bound 0x7FFFFFFF with two elements would put the upper bound at 0x80000000, one
         // past the largest LONG.
         w.U32(VT_ARRAY | VT_I4);
         w.U32(1);
         w.U32(0x7FFFFFFF);
         w.U32(2);
         w.U64(1);
         w.U64(2);
       })},
      {"more elements than the bytes left could hold", payload([](WireWriter& w) {
         // Three nested arrays each claim 2^24 elements while only a few bytes follow.
         for (int level = 0; level < 3; ++level) {
           w.U32(VT_ARRAY | VT_VARIANT);
           w.U32(1);
           w.U32(0);
           w.U32(1u << 24);
         }
       })},
  };
  for (const Case& c : cases) {
    WireReader r(c.bytes);
    // v is not initialized before the read, so the VT_EMPTY check shows that the reader sets the
    // destination itself even when it fails.
    VARIANT v;
    EXPECT_TRUE(FAILED(r.Variant(&v))) << c.what;
    EXPECT_EQ(v.vt, VT_EMPTY) << c.what;
  }
}

}  // namespace
