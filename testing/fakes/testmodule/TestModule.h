// Ids of the test module that tests use (see TestModule.cpp).
#pragma once

#include "platform/base/Base.h"

namespace skarn::testing {

// A command the module's view handles by asking its host for the options, the To Do data folder
// and the current user, recording each answer.
constexpr UINT ID_TEST_MODULE_ASK_HOST = 40001;
constexpr UINT IDR_TEST_MODULE = 40100;
// GetDllBitmapResource gives this plus `which` for 0..3.
constexpr int IDB_TEST_MODULE_FIRST = 40200;
constexpr UINT IDD_TEST_MODULE_PAGE = 40300;

}  // namespace skarn::testing
