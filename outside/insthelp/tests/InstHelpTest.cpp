/*
 * Checks through the registry that the ordinal call records Exthub.dll beside the test program and
 * that an existing value is kept. The first test expects the extensions key to be absent
 * beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/insthelp/InstHelp.h"
#include "platform/base/Modules.h"
#include "platform/base/Registry.h"

namespace {

std::string recorded() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstHelpExtensionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "<no key>";
  char text[MAX_PATH] = {};
  DWORD type = 0, bytes = sizeof text;
  LONG rc = RegQueryValueEx(key, kInstHelpExthubValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_SZ ? text : "<none>";
}

// The desktop loads the library by name and calls the ordinal, as its "/r" step does.
LONG callOrdinal205() {
  HMODULE library = LoadLibrary("INSTHELP.DLL");
  if (!library) return -100;
  // MAKEINTRESOURCE(205) passes the number as an ordinal rather than a name. The codes -100 and
  // -101 mark a failed load or lookup, distinct from the -1 the function returns.
  auto ordinal = reinterpret_cast<LONG (*)()>(GetProcAddress(library, MAKEINTRESOURCE(205)));
  LONG result = ordinal ? ordinal() : -101;
  FreeLibrary(library);
  return result;
}

TEST(InstHelp, RegistrationRecordsTheExtensionHostBesideTheProgram) {
  char program[MAX_PATH] = {};
  ASSERT_NE(0u, GetModuleFileName(nullptr, program, MAX_PATH));
  std::string expected = program;
  expected = expected.substr(0, expected.find_last_of('\\') + 1) + "Exthub.dll";

  EXPECT_EQ("<no key>", recorded());
  EXPECT_EQ(0, callOrdinal205());
  EXPECT_EQ(expected, recorded());
}

TEST(InstHelp, AnExtensionHostAlreadyNamedIsKept) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstHelpExtensionsKey, 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const char own[] = "Z:\\opt\\hub\\Exthub.dll";
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, kInstHelpExthubValue, 0, REG_SZ,
                                         reinterpret_cast<const BYTE*>(own), sizeof own));
  RegCloseKey(key);
  EXPECT_EQ(0, Ordinal205());
  EXPECT_EQ(own, recorded());
}

}  // namespace
