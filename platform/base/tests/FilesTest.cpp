/*
 * Tests the Windows file functions over a Linux file tree in which drive C: is a folder of the
 * test home, paths match in any letter case, shared libraries X.so and libX.so are seen as X.dll
 * and an executable file without extension as X.exe. The Files fixture builds a Data folder of
 * sample files before each test, while helper functions read and write files directly and gather
 * find results for comparison. Other tests cover path splitting, wildcard matching, saves checked
 * under faults injected through FaultInjection, temporary files and special folders, some of which
 * change SKARN_HOME and set it back.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/FileSave.h"
#include "platform/base/Files.h"
#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/SpecialFolders.h"
#include "platform/base/SplitPath.h"
#include "platform/base/Wildcard.h"
#include "testing/FaultSweep.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates any missing parent folders, then overwrites the file with exactly text, with no newline
// translation.
void spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

fs::path driveC() {
  return skarn::testing::TestHome::current()->driveC();
}

// Collects every name the find functions return, in their order; no match gives an empty list.
// After the last name FindNextFile must fail with ERROR_NO_MORE_FILES and the handle must close.
std::vector<std::string> findAll(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  return names;
}

// Keeps the current folder of the test program as it was.
class CurrentFolderGuard {
 public:
  CurrentFolderGuard() : m_saved(fs::current_path()) {}
  // Puts the saved folder back, since SetCurrentDirectory changes the whole process's current
  // folder for the tests that follow.
  ~CurrentFolderGuard() { fs::current_path(m_saved); }

 private:
  fs::path m_saved;
};

}  // namespace

TEST(SplitPath, SplitsAsTheRunTimeDoes) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  } cases[] = {
      {"C:\\Data\\User1\\Table.001.dat", "C:", "\\Data\\User1\\", "Table.001", ".dat"},
      {"Table", "", "", "Table", ""},
      {"c:Table.dat", "c:", "", "Table", ".dat"},
      {"/home/ann/.profile", "", "/home/ann/", "", ".profile"},
      {"C:\\dir.x\\file", "C:", "\\dir.x\\", "file", ""},
      {"\\\\server\\share\\x.vcs", "", "\\\\server\\share\\", "x", ".vcs"},
      {"x.", "", "", "x", "."},
      {"", "", "", "", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    // The buffers have the run-time's own size limits, which decide where overlong parts are cut.
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(k.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, k.drive);
    EXPECT_STREQ(dir, k.dir);
    EXPECT_STREQ(fname, k.fname);
    EXPECT_STREQ(ext, k.ext);
    char path[_MAX_PATH];
    _makepath(path, drive, dir, fname, ext);
    EXPECT_STREQ(path, k.path) << "splitting and building agree";
  }
  // Parts too long for their buffers are cut, never inside a UTF-8 character.
  std::string longName = std::string(254, 'a') + "\xC3\xA9" + "b.txt";
  char fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(longName.c_str(), nullptr, nullptr, fname, ext);
  // The name part would need 254 a's, the two bytes of é and a terminator, more than _MAX_FNAME's
  // 256, so the cut falls before é rather than in its middle.
  EXPECT_EQ(std::string(fname), std::string(254, 'a'));
  EXPECT_STREQ(ext, ".txt");

  char path[_MAX_PATH];
  // _makepath adds the colon after a bare drive letter, a backslash after a folder that lacks one
  // and a dot before an extension that lacks one.
  _makepath(path, "C", "\\Data", "Table", "dat");
  EXPECT_STREQ(path, "C:\\Data\\Table.dat");
  // Null parts are left out.
  _makepath(path, nullptr, nullptr, "x", nullptr);
  EXPECT_STREQ(path, "x");
}

TEST(Wildcard, MatchesFileNamesAsTheFindFunctionsDo) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.dll", "Agendo.DLL", true},
      {"*.*", "README", true},
      {"*", ".hidden", true},
      {"*.", "README", true},
      {"*.", "a.b", false},
      {"Table.???.dat", "table.001.DAT", true},
      {"Table.???.dat", "Table.01.dat", false},
      {"Table.*", "Table", true},
      {"Table.*", "Tables", false},
      {"a?c",
       "a\xC3\xA9"
       "c",
       true},
      {"*x*y", "axxbxy", true},
      {"*.exe", "x.exe.bak", false},
      {"chord.wav", "CHORD.WAV", true},
      {"*.dll", "dll", false},
  };
  // Matching ignores letter case, '?' takes one whole character even when it is several UTF-8
  // bytes, '*.' matches names without a dot and "Table.*" also matches "Table".
  for (const auto& k : cases)
    EXPECT_EQ(skarn::Wildcard::matches(k.pattern, k.name), k.matches) << k.pattern << " / " << k.name;
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files are written under Linux names: Agendo.so and libTuvoCmn.so are found as Agendo.dll
    // and TuvoCmn.dll, and DeskApp as DeskApp.exe.
    m_data = driveC() / "Data";
    spit(m_data / "Table.dat", "12345");
    spit(m_data / "Table.001.dat", "1");
    spit(m_data / "table.007.DAT", "7");
    spit(m_data / "Table.abc.dat", "a");
    spit(m_data / "Agendo.so", "module");
    spit(m_data / "libTuvoCmn.so", "library");
    spit(m_data / "DeskApp", "program");
    ::chmod((m_data / "DeskApp").c_str(), 0755);
    fs::create_directories(m_data / "Sub");
  }
  fs::path m_data;
};

TEST_F(Files, AttributesOfFilesInAnyLetterCase) {
  // A regular file reports ARCHIVE and a folder DIRECTORY; a trailing backslash on the folder path
  // is accepted.
  EXPECT_EQ(GetFileAttributes("c:\\DATA\\table.DAT"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(GetFileAttributes("C:\\data\\sub\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes("C:\\Data\\Agendo.dll"), FILE_ATTRIBUTE_ARCHIVE)
      << "modules by their Windows names";
  EXPECT_TRUE(PathFileExists("C:\\Data\\DESKAPP.EXE"));
  EXPECT_TRUE(PathFileExists("C:\\Data\\tuvocmn.dll"));
  ::chmod((m_data / "Table.dat").c_str(), 0444);
  // Taking away write permission adds READONLY.
  EXPECT_EQ(GetFileAttributes("C:\\Data\\Table.dat"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);

  EXPECT_EQ(GetFileAttributes("C:\\Data\\Missing.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing folder on the way gives PATH_NOT_FOUND rather than FILE_NOT_FOUND.
  EXPECT_EQ(GetFileAttributes("C:\\Nowhere\\Missing.dat"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(PathFileExists("C:\\Data\\Missing.dll"));
}

TEST_F(Files, FindListsMatchingNamesWithTheirData) {
  using V = std::vector<std::string>;
  EXPECT_EQ(findAll("C:\\DATA\\Table.???.dat"), (V{"Table.001.dat", "table.007.DAT", "Table.abc.dat"}));
  EXPECT_EQ(findAll("c:\\data\\*.*"), (V{".", "..", "Agendo.dll", "DeskApp.exe", "Sub", "Table.001.dat",
                                         "table.007.DAT", "Table.abc.dat", "Table.dat", "TuvoCmn.dll"}));
  EXPECT_EQ(findAll("C:\\Data\\*.exe"), (V{"DeskApp.exe"}));
  EXPECT_EQ(findAll("C:\\Data\\TABLE.DAT"), (V{"Table.dat"}));
  EXPECT_EQ(findAll("C:\\*"), (V{"Data"})) << "no dot entries at a drive's root";

  struct timespec times[2] = {{1181217600, 0}, {1181217600, 0}};  // 2007-06-07 12:00 UTC
  ASSERT_EQ(::utimensat(AT_FDCWD, (m_data / "Table.dat").c_str(), times, 0), 0);
  WIN32_FIND_DATA data;
  HANDLE h = FindFirstFile("C:\\Data\\table.dat", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  // FILETIME counts 100-nanosecond ticks, so the Unix seconds are shifted by the constant offset
  // between the two epochs and multiplied by 10000000, then split into low and high 32-bit halves.
  uint64_t ticks = (uint64_t{1181217600} + 11644473600ull) * 10000000ull;
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, static_cast<DWORD>(ticks));
  EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, static_cast<DWORD>(ticks >> 32));
  EXPECT_FALSE(FindNextFile(h, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(h));
  // A second FindClose on the same handle fails.
  EXPECT_FALSE(FindClose(h));

  EXPECT_EQ(FindFirstFile("C:\\Data\\*.ocx", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFile("C:\\Nowhere\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Files, CopyMoveAndDelete) {
  struct timespec times[2] = {{1181217600, 0}, {1181217600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (m_data / "Table.dat").c_str(), times, 0), 0);
  ASSERT_TRUE(CopyFile("c:\\data\\TABLE.dat", "C:\\Data\\Table.bak", TRUE));
  EXPECT_EQ(slurp(m_data / "Table.bak"), "12345");
  // The copy keeps the source's last write time.
  EXPECT_EQ(fs::last_write_time(m_data / "Table.bak"), fs::last_write_time(m_data / "Table.dat"));

  spit(m_data / "Table.bak", "old");
  // With fail-if-exists set, a target whose name differs only in letter case counts as existing.
  EXPECT_FALSE(CopyFile("C:\\Data\\Table.dat", "C:\\Data\\table.BAK", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(slurp(m_data / "Table.bak"), "old");
  {
    // ScopedFaultReset clears the injected faults on leaving this block, so none can reach the
    // later steps.
    skarn::ScopedFaultReset reset;
    for (auto op : {skarn::FaultInjection::Op::Open, skarn::FaultInjection::Op::Read,
                    skarn::FaultInjection::Op::Write, skarn::FaultInjection::Op::Rename}) {
      // The first Open, Read, Write or Rename inside CopyFile fails in turn; after each failure
      // the existing target must still read "old".
      skarn::FaultInjection::failNth(op, 1);
      EXPECT_FALSE(CopyFile("C:\\Data\\Table.dat", "C:\\Data\\Table.bak", FALSE));
      skarn::FaultInjection::reset();
      EXPECT_EQ(slurp(m_data / "Table.bak"), "old");
    }
  }
  EXPECT_TRUE(CopyFile("C:\\Data\\Table.dat", "C:\\Data\\Table.bak", FALSE));
  EXPECT_EQ(slurp(m_data / "Table.bak"), "12345");
  EXPECT_FALSE(CopyFile("C:\\Data\\Missing", "C:\\Data\\x", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // MoveFile never replaces an existing target, here one differing from the source only in letter
  // case.
  EXPECT_FALSE(MoveFile("C:\\Data\\Table.bak", "C:\\Data\\TABLE.001.dat"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileEx("C:\\Data\\Table.bak", "C:\\Data\\TABLE.001.dat", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(slurp(m_data / "Table.001.dat"), "12345");
  EXPECT_FALSE(fs::exists(m_data / "Table.bak"));
  EXPECT_TRUE(MoveFile("C:\\Data\\table.abc.dat", "C:\\Data\\TABLE.ABC.DAT")) << "a change of letter case";
  EXPECT_TRUE(fs::exists(m_data / "TABLE.ABC.DAT"));
  EXPECT_FALSE(fs::exists(m_data / "Table.abc.dat"));

  EXPECT_TRUE(DeleteFile("C:\\DATA\\table.001.DAT"));
  EXPECT_FALSE(fs::exists(m_data / "Table.001.dat"));
  EXPECT_FALSE(DeleteFile("C:\\Data\\Table.001.dat"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // DeleteFile refuses a folder with ACCESS_DENIED, and RemoveDirectory refuses a file with
  // ERROR_DIRECTORY.
  EXPECT_FALSE(DeleteFile("C:\\Data\\Sub"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(RemoveDirectory("C:\\Data\\Table.dat"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

// Saving through a written temporary file: a write-through move or ReplaceFile. A flush or rename
// that fails leaves the old file and the temporary file as they were and says so.
TEST_F(Files, WriteThroughMovesAndReplacementsKeepTheOldFileOnFailure) {
  using Op = skarn::FaultInjection::Op;
  struct Case {
    const char* name;
    std::function<BOOL()> save;
    DWORD errorOnFailure;
  };
  const Case cases[] = {
      {"MoveFileEx",
       [] {
         return MoveFileEx("C:\\Data\\new.tmp", "C:\\Data\\Table.dat",
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
       },
       ERROR_WRITE_FAULT},
      {"ReplaceFile",
       [] { return ReplaceFile("C:\\Data\\Table.dat", "C:\\Data\\new.tmp", nullptr, 0, nullptr, nullptr); },
       ERROR_UNABLE_TO_MOVE_REPLACEMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skarn::ScopedFaultReset reset;
    // Each save is run once with its first flush failing and once with its first rename failing,
    // and each kind of save must report its own error code.
    for (Op op : {Op::Flush, Op::Rename}) {
      // Both files are rewritten on every pass so each attempt starts from the same two files.
      spit(m_data / "Table.dat", "old");
      spit(m_data / "new.tmp", "new");
      skarn::FaultInjection::failNth(op, 1);
      EXPECT_FALSE(c.save());
      EXPECT_EQ(GetLastError(), c.errorOnFailure);
      skarn::FaultInjection::reset();
      EXPECT_EQ(slurp(m_data / "Table.dat"), "old");
      EXPECT_EQ(slurp(m_data / "new.tmp"), "new");
    }
    // countCalls counts calls of the file layer without failing any, so the successful save can be
    // checked for exactly one flush.
    skarn::FaultInjection::countCalls();
    EXPECT_TRUE(c.save());
    EXPECT_EQ(skarn::FaultInjection::calls(Op::Flush), 1) << "the new file is flushed before the rename";
    EXPECT_EQ(slurp(m_data / "Table.dat"), "new");
    EXPECT_FALSE(fs::exists(m_data / "new.tmp"));
  }

  spit(m_data / "Table.dat", "old");
  spit(m_data / "new.tmp", "new");
  // Given a backup name, ReplaceFile keeps the old content there.
  ASSERT_TRUE(
      ReplaceFile("C:\\Data\\Table.dat", "C:\\Data\\new.tmp", "C:\\Data\\Table.bak", 0, nullptr, nullptr));
  EXPECT_EQ(slurp(m_data / "Table.bak"), "old") << "the backup keeps the old file";
  EXPECT_EQ(slurp(m_data / "Table.dat"), "new");
  spit(m_data / "new.tmp", "new");
  // A missing target makes the replace fail and leaves the replacement file untouched.
  EXPECT_FALSE(ReplaceFile("C:\\Data\\Missing.dat", "C:\\Data\\new.tmp", nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "ReplaceFile only replaces a file that is there";
  EXPECT_EQ(slurp(m_data / "new.tmp"), "new");
}

// The one whole-file save of the system code: every fault of the file layer leaves the old or the
// new file and nothing beside it.
TEST_F(Files, AWholeFileSaveLeavesTheOldOrTheNewFile) {
  const std::string before = slurp(m_data / "Table.dat");
  const std::string after(100000, 'n');
  // The sweep gets a way to put the old content back and the two contents allowed afterwards; its
  // result is indexed by file-layer operation.
  const auto calls = skarn::testing::SweepSaveFaults(
      {.file = m_data / "Table.dat",
       .restore = [&] { spit(m_data / "Table.dat", before); },
       .save =
           [&] { return FileSave::Save("C:\\Data\\Table.dat", "tst", after.data(), after.size()) != FALSE; },
       .before = before,
       .after = after});
  using Op = skarn::FaultInjection::Op;
  // Each of open, write, flush and rename must have been called at least once, so the sweep
  // reached every step of the save.
  for (Op op : {Op::Open, Op::Write, Op::Flush, Op::Rename})
    EXPECT_GE(calls[size_t(op)], 1) << skarn::testing::opName(op);
}

// A failed save says which step failed and why, keeps the old file and leaves no temporary file.
TEST_F(Files, AWholeFileSaveReportsTheStepThatFailed) {
  // A folder named Folder.dat makes the final replace step fail with accessDenied.
  fs::create_directories(m_data / "Folder.dat");
  const auto fillWith = [](const char* text) {
    // Each writer built by fillWith writes its text and nothing else.
    return [text](CFile& file) { file.Write(text, static_cast<UINT>(std::strlen(text))); };
  };
  struct Case {
    const char* name;
    const char* path;
    std::function<void(CFile&)> write;
    FileSave::Step failed;
    int cause;
  };
  const Case cases[] = {
      {"saved", "C:\\Data\\Table.dat", fillWith("new"), FileSave::stepNone, CFileException::none},
      {"no folder", "C:\\Missing\\Table.dat", fillWith("new"), FileSave::stepTemporary,
       CFileException::badPath},
      {"the writer gives up", "C:\\Data\\Table.dat",
       [](CFile& file) {
         file.Write("half", 4);
         // The writer throws after part of the data is out; Save reports stepWrite with that
         // archive exception's cause.
         AfxThrowArchiveException(CArchiveException::badSchema);
       },
       FileSave::stepWrite, CArchiveException::badSchema},
      {"a folder in the way", "C:\\Data\\Folder.dat", fillWith("new"), FileSave::stepReplace,
       CFileException::accessDenied},
  };
  const auto entries = [&] { return skarn::testing::folderEntries(m_data); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spit(m_data / "Table.dat", "old");
    // The listing is taken after Table.dat is reset, so a leftover temporary file shows up as an
    // extra entry.
    const auto startingEntries = entries();
    const FileSave::Result result = FileSave::Save(c.path, "tst", c.write);
    EXPECT_EQ(result.failed, c.failed);
    EXPECT_EQ(result.cause, c.cause);
    // A Result converts to true only when no step failed.
    EXPECT_EQ(static_cast<bool>(result), c.failed == FileSave::stepNone);
    // In the failing cases the target may be another path, yet Table.dat must still read "old".
    EXPECT_EQ(slurp(m_data / "Table.dat"), result ? "new" : "old");
    EXPECT_EQ(entries(), startingEntries) << "no temporary file is left";
  }

  const auto startingEntries = entries();
  // An exception that is not a file or archive exception passes out of Save instead of becoming a
  // Result.
  EXPECT_THROW(FileSave::Save("C:\\Data\\Table.dat", "tst", [](CFile&) { throw std::runtime_error("no"); }),
               std::runtime_error);
  EXPECT_EQ(slurp(m_data / "Table.dat"), "old");
  EXPECT_EQ(entries(), startingEntries) << "any other exception deletes the temporary file too";
}

TEST_F(Files, FoldersAndFullPathNames) {
  // The existing Data folder is found in any letter case.
  EXPECT_TRUE(CreateDirectory("C:\\data\\User1", nullptr));
  EXPECT_TRUE(fs::is_directory(m_data / "User1"));
  // The existing folder is found despite a different case and a trailing backslash.
  EXPECT_FALSE(CreateDirectory("C:\\Data\\USER1\\", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory("C:\\Nowhere\\User1", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Data still holds files, so it cannot be removed.
  EXPECT_FALSE(RemoveDirectory("C:\\Data"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(RemoveDirectory("C:\\Data\\user1"));

  CurrentFolderGuard guard;
  ASSERT_TRUE(SetCurrentDirectory("c:\\DATA"));
  char buf[MAX_PATH];
  // The count excludes the terminator, and the folder comes back in its stored case with a capital
  // drive letter.
  ASSERT_EQ(GetCurrentDirectory(sizeof buf, buf), 7u);
  EXPECT_STREQ(buf, "C:\\Data");
  struct Case {
    const char* name;
    const char* full;
    const char* filePart;
  } cases[] = {
      {"x.dat", "C:\\Data\\x.dat", "x.dat"},
      {"..\\y", "C:\\y", "y"},
      {"\\Tuvo\\a.ini", "C:\\Tuvo\\a.ini", "a.ini"},
      {"d:/a/./b/../c", "D:\\a\\c", "c"},
      {"C:\\a\\", "C:\\a\\", nullptr},
      {"C:\\..\\..", "C:\\", nullptr},
  };
  // Relative names resolve against C:\Data, a name rooted without a drive takes the current drive,
  // forward slashes become backslashes and ".." stops at the root; a name ending in a separator
  // has no file part.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // part starts as buf, so the null expected for names ending in a separator shows that the call
    // set it.
    LPSTR part = buf;
    DWORD n = GetFullPathName(k.name, sizeof buf, buf, &part);
    EXPECT_EQ(n, std::strlen(k.full));
    EXPECT_STREQ(buf, k.full);
    if (k.filePart)
      EXPECT_STREQ(part, k.filePart);
    else
      EXPECT_EQ(part, nullptr);
  }
  // With a 5-byte buffer the call returns 14, the 13 characters of C:\Data\x.dat plus the
  // terminator.
  EXPECT_EQ(GetFullPathName("x.dat", 5, buf, nullptr), 14u) << "a short buffer gets the size needed";
}

TEST_F(Files, SearchPathFindsFilesAndPrograms) {
  char buf[MAX_PATH];
  LPSTR part = nullptr;
  // Folders are separated by semicolons, a missing one is skipped, and ".dat" is added because the
  // name has no extension.
  DWORD n = SearchPath("C:\\Nowhere;c:\\data", "table", ".dat", sizeof buf, buf, &part);
  EXPECT_STREQ(buf, "C:\\Data\\Table.dat");
  EXPECT_EQ(n, 17u);
  EXPECT_STREQ(part, "Table.dat");
  // A 4-byte buffer gets 18, the 17-character result plus its terminator.
  EXPECT_EQ(SearchPath("C:\\Data", "Table.dat", nullptr, 4, buf, nullptr), 18u);
  EXPECT_GT(SearchPath("C:\\Data", "DESKAPP.EXE", nullptr, sizeof buf, buf, nullptr), 0u);
  EXPECT_STREQ(buf, "C:\\Data\\DeskApp.exe");
  EXPECT_GT(SearchPath("C:\\Data", "agendo.dll", nullptr, sizeof buf, buf, nullptr), 0u);
  EXPECT_STREQ(buf, "C:\\Data\\Agendo.dll");
  EXPECT_EQ(SearchPath("C:\\Data", "Sub", nullptr, sizeof buf, buf, nullptr), 0u) << "folders are not files";
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // Without a path the program's PATH is searched, and the answer is a Windows-form path.
  ASSERT_GT(SearchPath(nullptr, "sh", ".exe", sizeof buf, buf, &part), 0u);
  EXPECT_EQ(std::string(buf).substr(0, 3), "Z:\\");
  EXPECT_STREQ(part, "sh.exe");
}

TEST(TempFiles, ArePrivateAndUnique) {
  char folder[MAX_PATH];
  // The count excludes the terminator, and the folder ends in a backslash.
  DWORD n = GetTempPath(sizeof folder, folder);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, sizeof folder);
  EXPECT_EQ(folder[n - 1], '\\');
  char first[MAX_PATH], second[MAX_PATH];
  UINT a = GetTempFileName(folder, "qmxTail", 0, first);
  UINT b = GetTempFileName(folder, "qmxTail", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_STRNE(first, second);
  // Only the first three characters of the prefix go into the name.
  EXPECT_EQ(std::string(first).substr(n, 3), "qmx");
  EXPECT_EQ(std::string(first).substr(std::strlen(first) - 4), ".TMP");
  struct stat st {};
  ASSERT_EQ(GetFileAttributes(first), FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_EQ(::stat(skarn::PathMap::toLinux(first).c_str(), &st), 0);
  // The file is created on disk readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A nonzero unique value is returned as given and written into the name in hexadecimal.
  EXPECT_EQ(GetTempFileName("C:\\Tmp", "ab", 0x1A, first), 0x1Au);
  EXPECT_STREQ(first, "C:\\Tmp\\ab1A.TMP");
  // With 0 the function creates the file itself, so a missing folder makes it fail.
  EXPECT_EQ(GetTempFileName("C:\\Missing", "ab", 0, first), 0u);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(SpecialFolders, MapToTheXdgFolders) {
  char path[MAX_PATH];
  // The login's autostart folder, but a profile of its own (SKARN_HOME) keeps its start-up entries
  // apart from it.
  const fs::path home = skarn::testing::TestHome::current()->path();
  // Without SKARN_HOME the startup folder is .config/autostart of the login's home, here the test
  // home's home folder; with SKARN_HOME it is autostart directly below that folder.
  const std::string own = home.string();
  const struct {
    const char* skarnHome;
    fs::path autostart;
    const char* ending;
  } cases[] = {{nullptr, home / "home/.config/autostart", "\\.config\\autostart"},
               {own.c_str(), home / "autostart", "\\autostart"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autostart.string());
    if (c.skarnHome)
      ::setenv("SKARN_HOME", c.skarnHome, 1);
    else
      ::unsetenv("SKARN_HOME");
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, FALSE)) << "missing and not created";
    // The create flag makes the missing folder, and the path comes back in its Z: form.
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, TRUE));
    EXPECT_TRUE(fs::is_directory(c.autostart));
    // The returned path has no trailing backslash, so one is added to ask for the folder.
    EXPECT_EQ(GetFileAttributes((std::string(path) + "\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(std::string(path).substr(0, 3), "Z:\\");
    const std::string ending = c.ending;
    EXPECT_EQ(std::string(path).substr(std::string(path).size() - ending.size()), ending);
  }
  ::setenv("SKARN_HOME", own.c_str(), 1);

  // SKARN_HOME is set back to the test home here for the remaining checks and for later tests.
  ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_EQ(std::string(path).substr(std::string(path).size() - 8), "\\.config");
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_WINDOWS, TRUE));
  EXPECT_STREQ(path, "C:\\Windows");
  EXPECT_EQ(SHGetFolderPath(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
}

// The documents folder (where prints to file go): below SKARN_HOME when it is set, else the XDG
// documents folder of the login, else ~/Documents.
TEST(SpecialFolders, DocumentsLieBelowTheProfileHomeOrTheXdgDocuments) {
  const fs::path root = skarn::testing::TestHome::current()->path();
  // The test home has SKARN_HOME set; it is saved to be put back at the end.
  const std::string skarnHome = std::getenv("SKARN_HOME");
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
  EXPECT_EQ(fs::path(skarn::PathMap::toLinux(path)), fs::path(skarnHome) / "Documents");

  ::unsetenv("SKARN_HOME");
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
  // With neither SKARN_HOME nor a user-dirs.dirs file, the fallback is Documents in the login's
  // home.
  EXPECT_EQ(fs::path(skarn::PathMap::toLinux(path)), root / "home/Documents");
  fs::create_directories(root / "home/.config");
  // $HOME in the file is replaced by the login's home, and only XDG_DOCUMENTS_DIR decides the
  // documents folder.
  std::ofstream(root / "home/.config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                      << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
  EXPECT_EQ(fs::path(skarn::PathMap::toLinux(path)), root / "home/Papers");
  // The XDG file is removed and SKARN_HOME restored so later tests see the setup they started
  // with.
  fs::remove(root / "home/.config/user-dirs.dirs");
  ::setenv("SKARN_HOME", skarnHome.c_str(), 1);
}
