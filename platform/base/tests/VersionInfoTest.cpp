/*
 * Checks the Windows version-resource calls on built modules. GetFileVersionInfoSize and
 * GetFileVersionInfo fill a block, and VerQueryValue finds the translation, the string values and
 * the fixed record in it. Modules are named by Windows paths under the test binary folder, so each
 * lookup goes through the path mapping. Files without a record, missing files and a short buffer
 * must fail with the Windows error codes, and VersionRecord::block must turn version text into the
 * fixed record's numbers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/VersionInfo.h"
#include "platform/base/tests/TestBinaries.h"
#include "testing/TestHome.h"

using skarn::testing::testBinDir;
using skarn::testing::windowsBinPath;

namespace {

std::vector<BYTE> versionBlock(const std::string& file) {
  // handle starts at 1 so that the check below proves the size call sets it to 0.
  DWORD handle = 1;
  DWORD size = GetFileVersionInfoSize(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  // Either failure leaves an empty block, which the tests treat as having no record.
  if (size == 0 || !GetFileVersionInfo(file.c_str(), handle, size, block.data())) block.clear();
  return block;
}

std::string query(const std::vector<BYTE>& block, const char* path) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), path, &value, &length)) return "<none>";
  // The reported length counts the value's characters plus its NUL.
  EXPECT_EQ(length, std::string(static_cast<const char*>(value)).size() + 1);
  return static_cast<const char*>(value);
}

}  // namespace

TEST(VersionInfo, ReadsTheVersionRecordOfABuiltModule) {
  // The module file is BaseTestModule.so; it is asked for under its Windows name.
  auto block = versionBlock(windowsBinPath("BASETESTMODULE.DLL"));
  // The upper-case Windows name found the file, so the name is matched without case.
  ASSERT_FALSE(block.empty()) << GetLastError();

  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  // Four bytes: one WORD for the language and one WORD for the code page.
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  char prefix[64];
  // %4.4X writes each WORD as four upper-case hex digits, which builds the key for the first
  // translation.
  std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%4.4X%4.4X\\", translation[0], translation[1]);
  EXPECT_STREQ(prefix, "\\StringFileInfo\\040904B0\\");

  EXPECT_EQ(query(block, (std::string(prefix) + "FileDescription").c_str()), "Base test module");
  // Key paths match without case, so lower-case hex and "originalfilename" find the same values.
  EXPECT_EQ(query(block, "\\StringFileInfo\\040904b0\\originalfilename"), "BaseTestModule.dll");
  EXPECT_EQ(query(block, "\\StringFileInfo\\040904b0\\CompanyName"), "Dornwell");
  EXPECT_EQ(query(block, "\\StringFileInfo\\040904b0\\SpecialBuild"), "<none>");
  // A translation the record lacks finds nothing, even for a name that exists under another
  // translation.
  EXPECT_EQ(query(block, "\\StringFileInfo\\04070000\\CompanyName"), "<none>");

  // The root path "\\" yields the fixed record itself, not a string.
  ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);
  std::string fileVersion = query(block, "\\StringFileInfo\\040904b0\\FileVersion");
  char numbers[64];
  // The high and low WORDs of the MS and LS halves, joined with dots, must give the FileVersion
  // string.
  std::snprintf(numbers, sizeof numbers, "%d.%d.%d.%d", HIWORD(fixed->dwFileVersionMS),
                LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(numbers, fileVersion);
}

TEST(VersionInfo, ProgramsAndLibPrefixedLibrariesAreFoundByWindowsName) {
  auto program = versionBlock(windowsBinPath("BaseTestHelper.exe"));
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(query(program, "\\StringFileInfo\\040904b0\\OriginalFilename"), "BaseTestHelper.exe");
  auto library = versionBlock(windowsBinPath("basetestlib.dll"));
  ASSERT_FALSE(library.empty());
  EXPECT_EQ(query(library, "\\StringFileInfo\\040904b0\\FileDescription"), "Base test library");
}

TEST(VersionInfo, FilesWithoutARecordOrMissingGiveNothing) {
  auto* home = skarn::testing::TestHome::current();
  std::filesystem::create_directories(home->driveC());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"plain.txt", "not an ELF file"},
      {"short.dll", std::string("\x7f"
                                "ELF\x02\x01",
                                6)},
      {"garbage.dll", std::string("\x7f"
                                  "ELF\x02\x01\x01",
                                  7) +
                          std::string(200, '\xff')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each file is written into the folder behind drive C: and then asked for by its Windows path.
    std::ofstream(home->driveC() / c.name, std::ios::binary) << c.bytes;
    DWORD handle = 0;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSize((std::string("C:\\") + c.name).c_str(), &handle), 0u);
    // Plain text, a cut ELF header and a header followed by junk all count as present files
    // without a version resource, not as missing ones.
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  }
  DWORD handle = 0;
  EXPECT_EQ(GetFileVersionInfoSize("C:\\missing.dll", &handle), 0u);
  // The previous error was ERROR_RESOURCE_TYPE_NOT_FOUND, so passing here proves the missing file
  // set its own code.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(VersionInfo, ASmallBufferIsRefusedRatherThanCut) {
  std::string file = windowsBinPath("BaseTestModule.dll");
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSize(file.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  // A buffer one byte short is refused with ERROR_INSUFFICIENT_BUFFER rather than filled with a
  // cut block.
  EXPECT_FALSE(GetFileVersionInfo(file.c_str(), 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(VersionInfo, VersionNumbersAreParsedFromTheText) {
  struct Case {
    const char* text;
    DWORD ms, ls;
  } cases[] = {
      {"5.0.3.12", 0x00050000, 0x0003000C},
      {"4.1.2", 0x00040001, 0x00020000},
      {"4, 1, 0, 7", 0x00040001, 0x00000007},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto block = skarn::VersionRecord::block({{"FileVersion", c.text}, {"ProductVersion", c.text}});
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwFileVersionMS, c.ms);
    EXPECT_EQ(fixed->dwFileVersionLS, c.ls);
    EXPECT_EQ(fixed->dwProductVersionMS, c.ms);
    EXPECT_EQ(fixed->dwProductVersionLS, c.ls);
  }
}
