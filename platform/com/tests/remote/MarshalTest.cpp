/*
 * Tests how interface pointers are marshalled inside one apartment and between apartment threads:
 * normal data read once, table-strong data read many times, proxies served on the owning thread,
 * nested callbacks, disconnection once the owner ends, and the errors for bad data or no
 * apartment. Each test runs in a fixture that gives the test thread its own apartment. Teardown
 * waits until every CRemoteCalc and CEcho has gone, so the live counters start at zero in the next
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>

#include "platform/com/Marshal.h"
#include "platform/com/tests/remote/Pump.h"

namespace {

using skarn::com::testing::ApartmentThread;
using skarn::com::testing::PumpUntil;

class ApartmentCalls : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  // Uninitialising first lets the apartment drop what it still holds. The pump then serves any
  // releases that arrive late, for up to 2000 ms, before the counters are trusted.
  void TearDown() override {
    CoUninitialize();
    PumpUntil([] { return CRemoteCalc::s_objects == 0 && CEcho::s_live == 0; }, 2000);
  }

  // Marshalling and Write leave the stream position at the end, and unmarshalling reads from the
  // current position, so each read must first go back to offset 0.
  static void Rewind(IStream* s) {
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
  }
};

TEST_F(ApartmentCalls, InItsOwnApartmentAReferenceGivesTheObjectItself) {
  CComPtr<IRemoteCalc> calc;
  ASSERT_EQ(CRemoteCalc::CreateInstance(&calc.p), S_OK);
  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream.p), S_OK);

  ASSERT_EQ(CoMarshalInterface(stream, IRemoteCalc::kIID, calc, MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL),
            S_OK);
  // The bytes written by the marshal must match the size CoGetMarshalSizeMax reports for the same
  // interface, context and flags.
  ULONG size = 0;
  ASSERT_EQ(CoGetMarshalSizeMax(&size, IRemoteCalc::kIID, calc, MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL),
            S_OK);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  EXPECT_EQ(stat.cbSize.QuadPart, size);
  Rewind(stream);
  CComPtr<IRemoteCalc> back;
  ASSERT_EQ(CoUnmarshalInterface(stream, IRemoteCalc::kIID, reinterpret_cast<void**>(&back)), S_OK);
  // Unmarshalled in the apartment that owns it, the reference is the original pointer, not a
  // proxy.
  EXPECT_EQ(back.p, calc.p);
  back.Release();
  Rewind(stream);
  // The first unmarshal consumed the normal data, so a second read of the same bytes finds no
  // connection.
  EXPECT_EQ(CoUnmarshalInterface(stream, IRemoteCalc::kIID, reinterpret_cast<void**>(&back)),
            CO_E_OBJNOTCONNECTED)
      << "normal data is read once";

  // Table-strong data is read any number of times and keeps the object until it is released.
  CComPtr<IStream> table;
  CreateStreamOnHGlobal(nullptr, TRUE, &table.p);
  ASSERT_EQ(CoMarshalInterface(table, IRemoteCalc::kIID, calc, MSHCTX_LOCAL, nullptr, MSHLFLAGS_TABLESTRONG),
            S_OK);
  // After this Release the table entry is the only hold on the object. Each loop pass adds and
  // drops one more reference, so s_objects stays at 1 throughout.
  calc.Release();
  for (int i = 0; i < 2; ++i) {
    Rewind(table);
    CComPtr<IUnknown> again;
    ASSERT_EQ(CoUnmarshalInterface(table, IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
  }
  EXPECT_EQ(CRemoteCalc::s_objects, 1);
  Rewind(table);
  // Releasing the table-strong data drops the last hold, so the object is gone at once, without
  // pumping.
  ASSERT_EQ(CoReleaseMarshalData(table), S_OK);
  EXPECT_EQ(CRemoteCalc::s_objects, 0);

  CComPtr<IStream> junk;
  CreateStreamOnHGlobal(nullptr, TRUE, &junk.p);
  static const char kJunk[] = "not a reference, not at all, not by any means, no";
  // sizeof includes the terminating NUL, so every byte of the array goes into the stream as
  // would-be marshal data.
  junk->Write(kJunk, sizeof kJunk, nullptr);
  Rewind(junk);
  EXPECT_EQ(CoUnmarshalInterface(junk, IID_IUnknown, reinterpret_cast<void**>(&back)), RPC_E_INVALID_DATA);
}

// The ApartmentThread constructor creates the calculator on its own thread, and Take unmarshals a
// proxy to it into this apartment.
TEST_F(ApartmentCalls, CallsAreServedOnTheOwningThread) {
  ApartmentThread owner;
  CComPtr<IRemoteCalc> calc;
  ASSERT_EQ(owner.Take(&calc), S_OK);
  // The proxy is an object of the interface it stands for, to typeid and dynamic_cast as well.
  IDispatch* dispatch = calc.p;
  EXPECT_EQ(typeid(*dispatch), typeid(IRemoteCalc));
  EXPECT_EQ(dynamic_cast<IRemoteCalc*>(dispatch), calc.p);
  CComPtr<IUnknown> unknown;
  ASSERT_EQ(calc->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown.p)), S_OK);
  // The IUnknown reached through the proxy has IUnknown itself as its dynamic type, not
  // IRemoteCalc.
  EXPECT_EQ(typeid(*unknown.p), typeid(IUnknown));
  LONG thread = 0;
  ASSERT_EQ(calc->get_Thread(&thread), S_OK);
  // get_Thread reports the thread that ran the call, so it must equal the owner's id rather than
  // this thread's.
  EXPECT_EQ(static_cast<DWORD>(thread), owner.Id());
  LONG sum = 0;
  ASSERT_EQ(calc->Add(40, 2, &sum), S_OK);
  EXPECT_EQ(sum, 42);

  // In-out and out parameters come back; the old text is freed by the call.
  CComBSTR text("abc");
  LONG count = -1;
  // Append is sent "abc" in-out and "def" in. It answers count 3, the old length, and replaces the
  // text with "abcdef".
  ASSERT_EQ(calc->Append(CComBSTR("def"), &text.m_str, &count), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(text), "abcdef");
  EXPECT_EQ(count, 3);

  CComVariant number(2.5);
  CComBSTR described;
  // Describe converts the double 2.5 to text with VariantChangeType, which gives "2.5".
  ASSERT_EQ(calc->Describe(number, &described.m_str), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(described), "2.5");

  // A failure carries the object's error information back.
  EXPECT_EQ(calc->Fail(E_ACCESSDENIED), E_ACCESSDENIED);
  CComPtr<IErrorInfo> info;
  // Fail set its error information through Error, and the object supports ISupportErrorInfo for
  // IRemoteCalc, so that information reaches this thread.
  ASSERT_EQ(GetErrorInfo(0, &info.p), S_OK);
  CComBSTR description;
  info->GetDescription(&description.m_str);
  EXPECT_EQ(skarn::com::BstrToUtf8(description), "The remote calculation failed");

  // An interface returned by a call is a proxy to an object of the same apartment.
  CComPtr<IRemoteCalc> spawned;
  // Spawn creates a second calculator on the owner thread, raising s_objects to 2. Releasing its
  // proxy is served asynchronously, hence the pump until the count is back to 1.
  ASSERT_EQ(calc->Spawn(&spawned.p), S_OK);
  ASSERT_EQ(spawned->get_Thread(&thread), S_OK);
  EXPECT_EQ(static_cast<DWORD>(thread), owner.Id());
  spawned.Release();
  EXPECT_TRUE(PumpUntil([] { return CRemoteCalc::s_objects == 1; }))
      << "the released proxy let the object go";

  // The proxy is released before Stop. Stop posts WM_QUIT and joins the thread, which drops its
  // own reference and uninitialises, so the count is 0 once Stop returns.
  calc.Release();
  owner.Stop();
  EXPECT_EQ(CRemoteCalc::s_objects, 0);
}

TEST_F(ApartmentCalls, CallsNestAndCallbacksRunOnTheCallersThread) {
  ApartmentThread owner;
  CComPtr<IRemoteCalc> calc;
  ASSERT_EQ(owner.Take(&calc), S_OK);
  // CreateInstance runs FinalConstruct, so s_live becomes 1. echoRef takes the reference that
  // keeps the echo alive.
  CComObject<CEcho>* echo = nullptr;
  CComObject<CEcho>::CreateInstance(&echo);
  CComPtr<IEcho> echoRef(echo);

  // The owner calls back into this apartment while this thread waits for its answer.
  LONG result = 0;
  // The owner calls Ping(10), which gives 20, and adds 1 to answer 21. Ping runs on this thread,
  // which serves incoming calls while it waits for its own call to return.
  ASSERT_EQ(calc->CallBack(echoRef, 10, &result), S_OK);
  EXPECT_EQ(result, 21);
  EXPECT_EQ(echo->m_thread, GetCurrentThreadId());

  // A kept callback holds the object here until the owner lets it go.
  ASSERT_EQ(calc->Keep(echoRef), S_OK);
  // The owner now holds the only reference to the echo, a proxy kept in m_kept, so s_live stays 1.
  echoRef.Release();
  EXPECT_EQ(CEcho::s_live, 1);
  // CallKept answers Ping's value unchanged: 5 gives 10. m_calls is 2, one from CallBack and one
  // from here.
  ASSERT_EQ(calc->CallKept(5, &result), S_OK);
  EXPECT_EQ(result, 10);
  EXPECT_EQ(echo->m_calls, 2);
  // Keep(nullptr) makes the owner drop its proxy. The release reaches this apartment as an
  // incoming call, so the test pumps until the echo is gone.
  ASSERT_EQ(calc->Keep(nullptr), S_OK);
  EXPECT_TRUE(PumpUntil([] { return CEcho::s_live == 0; }));

  // Once the owning apartment has ended, its objects are disconnected.
  owner.Stop();
  EXPECT_EQ(calc->Add(1, 1, &result), RPC_E_DISCONNECTED);
}

// The worker creates a calculator, marshals it into a stream and exits without calling
// CoUninitialize. Only the stream outlives the thread.
TEST_F(ApartmentCalls, AThreadThatEndsWithoutUninitialisingAnswersNoMore) {
  IStream* stream = nullptr;
  std::thread([&stream] {
    CoInitialize(nullptr);
    CComPtr<IRemoteCalc> calc;
    CRemoteCalc::CreateInstance(&calc.p);
    CoMarshalInterThreadInterfaceInStream(IRemoteCalc::kIID, calc, &stream);
  }).join();
  CComPtr<IRemoteCalc> calc;
  // The stream can still be unmarshalled, but the apartment that owned the object is gone, so the
  // call reports RPC_E_DISCONNECTED.
  ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IRemoteCalc::kIID, reinterpret_cast<void**>(&calc)), S_OK);
  LONG sum = 0;
  EXPECT_EQ(calc->Add(1, 2, &sum), RPC_E_DISCONNECTED);
}

TEST_F(ApartmentCalls, MarshallingNeedsAnApartment) {
  CComPtr<IRemoteCalc> calc;
  ASSERT_EQ(CRemoteCalc::CreateInstance(&calc.p), S_OK);
  // The worker never initialised COM, so marshalling from it fails with CO_E_NOTINITIALIZED.
  std::thread other([&] {
    IStream* stream = nullptr;
    EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IRemoteCalc::kIID, calc, &stream), CO_E_NOTINITIALIZED);
  });
  other.join();
  IStream* stream = nullptr;
  // The calculator does not implement this GUID, so marshalling it from an initialised thread
  // fails with E_NOINTERFACE.
  EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(
                skarn::com::MakeGuid("00000000-1111-2222-3333-444444444444"), calc, &stream),
            E_NOINTERFACE);
}

}  // namespace
