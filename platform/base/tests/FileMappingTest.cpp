/*
 * Tests named and unnamed file mappings: creating and reopening by name with ERROR_ALREADY_EXISTS,
 * access rights on views, lifetime tied to open handles and views, what is left after a holding
 * process is killed, concurrent creators, and how object names become file names under the runtime
 * folder. Cross-process cases start BaseTestHelper.exe, which writes a status word to a ready file
 * and keeps its mapping until it is killed. A named object lives only while some handle or view
 * holds it, so each test unmaps and closes all it opened.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/FileMapping.h"
#include "platform/base/KernelObject.h"
#include "platform/base/LastError.h"
#include "platform/base/NamedObjectFile.h"
#include "platform/base/Process.h"
#include "platform/base/Roots.h"
#include "platform/base/tests/TestBinaries.h"
#include "testing/TestHome.h"

using skarn::testing::waitForFile;
using skarn::testing::windowsBinPath;

namespace {

// Starts the helper holding a named mapping (with that many more threads); returns its process
// information.
PROCESS_INFORMATION startHolder(const std::string& name, const std::filesystem::path& readyFile,
                                int threads = 0) {
  STARTUPINFO si{};
  PROCESS_INFORMATION pi{};
  // The helper gets its mode, the mapping name, the ready file and the count of extra threads,
  // joined by single blanks with no quoting, so none of them may contain a blank.
  std::string line = "helper hold-mapping " + name + " " + readyFile.string() + " " + std::to_string(threads);
  EXPECT_TRUE(CreateProcess(windowsBinPath("BaseTestHelper.exe").c_str(), line.c_str(), nullptr, nullptr,
                            FALSE, 0, nullptr, nullptr, &si, &pi));
  return pi;
}

void killAndReap(PROCESS_INFORMATION& pi) {
  ::kill(static_cast<pid_t>(pi.dwProcessId), SIGKILL);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace

TEST(FileMapping, SecondCreatorGetsTheExistingMappingAndItsData) {
  HANDLE first =
      CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32768, "QmxDalAccessController");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* view = static_cast<char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // A new mapping's pages start zeroed, checked here at the last byte, 32767 of 32768.
  EXPECT_EQ(view[32767], 0);
  std::strcpy(view + 24, "entry");

  // Only 64 bytes are asked for, but since the name exists the call returns the existing
  // 32768-byte mapping, as the last-byte check below shows.
  HANDLE second =
      CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "QmxDalAccessController");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  auto* other = static_cast<char*>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(other, nullptr);
  EXPECT_STREQ(other + 24, "entry");
  EXPECT_EQ(other[32767], 0);  // the existing size is kept

  HANDLE opened = OpenFileMapping(FILE_MAP_READ, TRUE, "QmxDalAccessController");
  ASSERT_NE(opened, nullptr);
  // The handle was opened with FILE_MAP_READ only, so a writable view of it is refused.
  EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // A view keeps the mapping alive after its handles are closed.
  CloseHandle(first);
  CloseHandle(second);
  CloseHandle(opened);
  view[24] = 'E';
  EXPECT_EQ(other[24], 'E');
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The view at that address is gone, so unmapping it again fails.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  // The other view is still mapped, which keeps the name openable after all three handles and the
  // first view are gone.
  HANDLE stillThere = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "QmxDalAccessController");
  EXPECT_NE(stillThere, nullptr);
  CloseHandle(stillThere);
  EXPECT_TRUE(UnmapViewOfFile(other));
  // With the last view unmapped and no handle open, the name no longer exists.
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "QmxDalAccessController"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileMapping, ReadOnlyInstanceMarker) {
  HANDLE marker = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, "SkarnDesktopMutex");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A PAGE_READONLY mapping grants no writable view.
  EXPECT_EQ(MapViewOfFile(marker, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  HANDLE again = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, "SkarnDesktopMutex");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(again);
  CloseHandle(marker);
  // Both handles were closed before any view was made, which released the object, so this create
  // is reported as new.
  HANDLE fresh = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, "SkarnDesktopMutex");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(fresh);
}

// The holder's threads: a process of several threads lets go of what it mapped only some time after
// it has been reaped, which must not keep the object held.
TEST(FileMapping, AMappingHeldByAnotherProcessExistsUntilItsHolderIsKilled) {
  auto* home = skarn::testing::TestHome::current();
  auto ready = home->path() / "ready";
  // One pass with the helper single-threaded and one with 8 extra threads, for the delayed release
  // described above.
  for (const int threads : {0, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " more threads");
    std::filesystem::remove(ready);
    PROCESS_INFORMATION holder = startHolder("SkarnDesktopMutex", ready, threads);
    // The helper writes "created" when it made the mapping itself; waiting for this before
    // creating here keeps the test from making the mapping first.
    ASSERT_EQ(waitForFile(ready).value_or("<timeout>"), "created");

    HANDLE seen =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "SkarnDesktopMutex");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    auto* view = static_cast<const char*>(MapViewOfFile(seen, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view, "left by the helper");
    UnmapViewOfFile(view);
    CloseHandle(seen);

    killAndReap(holder);
    // The killed creator's file is still there, but nobody holds it: the next creator starts afresh.
    EXPECT_TRUE(std::filesystem::exists(skarn::Roots::runtime() / "map.SkarnDesktopMutex"));
    HANDLE fresh =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "SkarnDesktopMutex");
    ASSERT_NE(fresh, nullptr);
    // ERROR_SUCCESS shows that the dead holder's leftover file was not taken for a live object.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    auto* clean = static_cast<const char*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(clean, nullptr);
    // The new mapping starts zeroed, so nothing of the helper's text is carried over.
    EXPECT_EQ(clean[0], 0);
    UnmapViewOfFile(clean);

    // And a new holder in another process now finds ours.
    std::filesystem::remove(ready);
    PROCESS_INFORMATION second = startHolder("SkarnDesktopMutex", ready);
    // The new helper reports "existed" because this process still holds fresh.
    EXPECT_EQ(waitForFile(ready).value_or("<timeout>"), "existed");
    killAndReap(second);
    // fresh is closed only after the second helper is killed, so it is held the whole time the
    // helper looks for it.
    CloseHandle(fresh);
  }
}

TEST(FileMapping, OfManyCreatorsAtOnceExactlyOneCreates) {
  constexpr int kCreators = 8;
  std::vector<HANDLE> handles(kCreators);
  std::vector<DWORD> errors(kCreators);
  std::vector<std::thread> threads;
  for (int i = 0; i < kCreators; ++i) {
    threads.emplace_back([&, i] {
      // All eight threads create the same name at once; the create-or-open step must be atomic for
      // exactly one of them to see ERROR_SUCCESS.
      handles[i] = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "Race");
      // GetLastError is read on the same thread right after the call, since the last error is kept
      // per thread.
      errors[i] = GetLastError();
    });
  }
  for (auto& t : threads) t.join();
  int created = 0;
  for (int i = 0; i < kCreators; ++i) {
    ASSERT_NE(handles[i], nullptr);
    EXPECT_TRUE(errors[i] == ERROR_SUCCESS || errors[i] == ERROR_ALREADY_EXISTS) << errors[i];
    created += errors[i] == ERROR_SUCCESS;
    CloseHandle(handles[i]);
  }
  EXPECT_EQ(created, 1);
}

TEST(FileMapping, AStaleObjectCannotBeOpened) {
  auto ready = skarn::testing::TestHome::current()->path() / "ready";
  PROCESS_INFORMATION holder = startHolder("Stale", ready);
  ASSERT_EQ(waitForFile(ready).value_or("<timeout>"), "created");
  killAndReap(holder);
  // Once its only holder is dead, a name cannot be opened even where its file remains, as the
  // earlier test shows it can.
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, "Stale"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileMapping, NamesBecomeSafeFileNames) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"SkarnDesktopMutex", "map.SkarnDesktopMutex"},
      {"Global\\Shared", "map.Shared"},
      {"local\\x", "map.x"},
      {"../../etc/passwd", "map.%2E.%2F..%2Fetc%2Fpasswd"},
      {"a\\b c", "map.a%5Cb%20c"},
      {"Local\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(skarn::NamedObjectFile::fileName("map", c.name), c.file);
  }
  EXPECT_EQ(skarn::NamedObjectFile::fileName("map", std::string(300, 'x')), "");

  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "../escape");
  ASSERT_NE(h, nullptr);
  auto file = skarn::Roots::runtime() / "map.%2E.%2Fescape";
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The backing file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  CloseHandle(h);
}

TEST(FileMapping, UnnamedMappingsAndBadArguments) {
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, nullptr);
  ASSERT_NE(h, nullptr);
  auto* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 100));
  ASSERT_NE(p, nullptr);
  p[99] = 1;
  // A view one byte longer than the 100-byte mapping is refused.
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 101), nullptr);
  UnmapViewOfFile(p);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);  // not waitable
  CloseHandle(h);
  // A named mapping of size zero with no file behind it is rejected.
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "Empty"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A value never returned as a handle is rejected as an invalid handle.
  EXPECT_EQ(MapViewOfFile(reinterpret_cast<HANDLE>(0x7777), FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
