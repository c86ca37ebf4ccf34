/*
 * Tests that the module's unlock handler hears the lock count left after each unlock, whether a
 * class-object lock is dropped or an object goes, and that clearing the handler stops the calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/tests/TestObjects.h"

// The unlock handler hears every unlock of the module with the count left: objects going and
// class-object locks released.
TEST(ComModule, TheUnlockHandlerHearsEveryUnlockWithTheCountLeft) {
  ASSERT_EQ(_Module.GetLockCount(), 0);
  std::vector<LONG> heard;
  _Module.SetUnlockHandler([&heard](LONG remaining) { heard.push_back(remaining); });

  CComPtr<IClassFactory> factory;
  ASSERT_EQ(CCalc::_ClassFactoryCreatorClass::CreateInstance(
                reinterpret_cast<void*>(CCalc::_CreatorClass::CreateInstance), IID_IClassFactory,
                reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  CComPtr<ICalc> a, b;
  ASSERT_EQ(factory->CreateInstance(nullptr, ICalc::kIID, reinterpret_cast<void**>(&a)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, ICalc::kIID, reinterpret_cast<void**>(&b)), S_OK);
  // The three locks are LockServer(TRUE) and the two objects; the factory itself adds none.
  EXPECT_EQ(_Module.GetLockCount(), 3);
  // The unlocks come in order: a goes (2), the server lock is dropped (1), and b goes (0).
  a.Release();
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  b.Release();
  EXPECT_EQ(heard, (std::vector<LONG>{2, 1, 0})) << "the last object's going is the unlock to 0";

  _Module.SetUnlockHandler(nullptr);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(heard.size(), 3u) << "a cleared handler hears nothing";
}
