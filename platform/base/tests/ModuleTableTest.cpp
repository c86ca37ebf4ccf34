#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/PathMap.h"
#include "platform/base/tests/TestBinaries.h"

using skarn::testing::testBinDir;
using skarn::testing::windowsBinPath;

namespace {

// Loads a module and frees it when the test ends.
class Loaded {
 public:
  explicit Loaded(const std::string& name) : m_module(LoadLibrary(name.c_str())) {}
  ~Loaded() {
    if (m_module) FreeLibrary(m_module);
  }
  HMODULE get() const { return m_module; }

 private:
  HMODULE m_module;
};

std::string moduleFileName(HMODULE module) {
  char buffer[MAX_PATH];
  DWORD n = GetModuleFileName(module, buffer, sizeof buffer);
  return std::string(buffer, n);
}

}  // namespace

TEST(ModuleTable, FindsAModuleByItsWindowsNameInAnyLetterCase) {
  for (std::string name :
       {"BaseTestModule.dll", "BASETESTMODULE.DLL", "basetestmodule.Dll", "BaseTestModule"}) {
    SCOPED_TRACE(name);
    Loaded module(windowsBinPath(name));
    ASSERT_NE(module.get(), nullptr) << GetLastError();
    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(module.get(), "BaseTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
  }
}

TEST(ModuleTable, FindsALibraryBuiltWithTheLibPrefix) {
  Loaded library(windowsBinPath("BaseTestLib.dll"));
  ASSERT_NE(library.get(), nullptr);
  auto value = reinterpret_cast<int (*)()>(GetProcAddress(library.get(), "BaseTestLibValue"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value(), 42);
  EXPECT_EQ(moduleFileName(library.get()), windowsBinPath("BaseTestLib.dll"));
}

TEST(ModuleTable, MissingModuleGivesModNotFound) {
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(windowsBinPath("NoSuchModule.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  SetLastError(0);
  EXPECT_EQ(LoadLibrary("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModuleTable, OnlyTheModulesOwnExportsAreFound) {
  Loaded module(windowsBinPath("BaseTestModule.dll"));
  ASSERT_NE(module.get(), nullptr);
  // Missing, hidden, and defined by a library the module uses: none is an export of the module.
  for (const char* name : {"NoSuchExport", "_Z12hiddenHelperv", "malloc", "LoadLibrary"}) {
    SCOPED_TRACE(name);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module.get(), name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  auto ordinal = reinterpret_cast<int (*)()>(GetProcAddress(module.get(), MAKEINTRESOURCE(7)));
  ASSERT_NE(ordinal, nullptr);
  EXPECT_EQ(ordinal(), 7);
  EXPECT_EQ(GetProcAddress(module.get(), MAKEINTRESOURCE(8)), nullptr);
}

TEST(ModuleTable, ReportsTheModuleUnderItsWindowsPath) {
  Loaded module(windowsBinPath("basetestmodule.dll"));
  ASSERT_NE(module.get(), nullptr);
  EXPECT_EQ(moduleFileName(module.get()), windowsBinPath("BaseTestModule.dll"));
  std::string program = moduleFileName(nullptr);
  EXPECT_EQ(program.substr(0, 3), "Z:\\");
  EXPECT_TRUE(program.ends_with("\\tests\\PlatformBaseTests.exe")) << program;
}

TEST(ModuleTable, GetModuleFileNameCutsALongPathAndSaysSo) {
  Loaded module(windowsBinPath("BaseTestModule.dll"));
  ASSERT_NE(module.get(), nullptr);
  std::string whole = moduleFileName(module.get());
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(GetModuleFileName(module.get(), small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), whole.substr(0, 7));
}

TEST(ModuleTable, RefCountingDllMainAndHandles) {
  HMODULE first = LoadLibrary(windowsBinPath("BaseTestModule.dll").c_str());
  ASSERT_NE(first, nullptr);
  HMODULE second = LoadLibrary("basetestmodule.DLL");  // bare name: the platform libraries' folder
  EXPECT_EQ(second, first);
  auto attached = reinterpret_cast<int (*)()>(GetProcAddress(first, "BaseTestAttachCount"));
  auto instance = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(first, "BaseTestInstance"));
  auto own = reinterpret_cast<HMODULE (*)()>(GetProcAddress(first, "BaseTestOwnModule"));
  ASSERT_TRUE(attached && instance && own);
  EXPECT_EQ(attached(), 1);
  EXPECT_EQ(instance(), first);
  EXPECT_EQ(own(), first);
  auto ownAtStartUp = reinterpret_cast<HMODULE (*)()>(GetProcAddress(first, "BaseTestOwnModuleAtStartUp"));
  ASSERT_TRUE(ownAtStartUp);
  EXPECT_EQ(ownAtStartUp(), first);  // and DllMain still ran once, above
  EXPECT_EQ(GetModuleHandle("BaseTestModule.dll"), first);
  EXPECT_EQ(GetModuleHandle("BASETESTMODULE"), first);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetProcAddress(first, "BaseTestAttachCount"), reinterpret_cast<FARPROC>(attached));
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetProcAddress(first, "BaseTestAdd"), nullptr);
}

TEST(ModuleTable, AModuleLoadedAgainAfterItsReleaseIsAttachedAgain) {
  for (int round = 0; round < 2; ++round) {
    HMODULE module = LoadLibrary(windowsBinPath("BaseTestModule.dll").c_str());
    ASSERT_NE(module, nullptr) << round;
    auto instance = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(module, "BaseTestInstance"));
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance(), module) << round;  // DllMain ran for this load
    EXPECT_TRUE(FreeLibrary(module));
  }
}

// Another holder keeps a released module in the process, and a late call asks which module one of
// its addresses is in: the next load still runs the module's DllMain for that load.
TEST(ModuleTable, AReleasedModuleStillMappedAndAskedForIsAttachedAtItsNextLoad) {
  const std::string file = (testBinDir() / "BaseTestModule.so").string();
  HMODULE module = LoadLibrary(windowsBinPath("BaseTestModule.dll").c_str());
  ASSERT_NE(module, nullptr);
  void* holder = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(holder, nullptr) << file;
  auto attached = reinterpret_cast<int (*)()>(GetProcAddress(module, "BaseTestAttachCount"));
  ASSERT_NE(attached, nullptr);
  const int before = attached();
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_NE(skarn::ModuleTable::fromAddress(reinterpret_cast<const void*>(attached)), nullptr);

  HMODULE again = LoadLibrary(windowsBinPath("BaseTestModule.dll").c_str());
  ASSERT_NE(again, nullptr);
  auto instance = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(again, "BaseTestInstance"));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(attached(), before + 1) << "DllMain ran for the new load";
  EXPECT_EQ(instance(), again);
  // The other holder lets go first, so the module leaves the process in FreeLibrary, as every module
  // of the system does: its clean-up code that asks for its handle finds its entry there. Left last,
  // the holder's release would run that code outside the table, which would enter the module anew
  // for an object already gone, and a later load mapped at the same place would take that entry.
  ::dlclose(holder);
  EXPECT_TRUE(FreeLibrary(again));
}

TEST(ModuleTable, ADllMainThatRefusesFailsTheLoad) {
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(windowsBinPath("BaseTestRefuses.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);
  EXPECT_EQ(GetModuleHandle("BaseTestRefuses.dll"), nullptr);  // unloaded again
}

TEST(ModuleTable, ADataFileLoadSkipsDllMain) {
  HMODULE module =
      LoadLibraryEx(windowsBinPath("BaseTestModule.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  auto attached = reinterpret_cast<int (*)()>(GetProcAddress(module, "BaseTestAttachCount"));
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached(), 0);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleTable, LinkedLibrariesAndTheProgramHaveHandles) {
  HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandle("PlatformBaseTests.exe"), program);
  HMODULE platform = GetModuleHandle("platformbase.dll");
  ASSERT_NE(platform, nullptr);
  EXPECT_NE(platform, program);
  EXPECT_EQ(skarn::ModuleTable::fromAddress(reinterpret_cast<const void*>(&LoadLibrary)), platform);
  EXPECT_EQ(moduleFileName(platform), windowsBinPath("PlatformBase.dll"));
  SetLastError(0);
  EXPECT_EQ(GetModuleHandle("NotLoaded.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}
