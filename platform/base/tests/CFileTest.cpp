/*
 * Tests the Windows-style file classes against a drive C folder in the test home. CFile opens
 * Windows paths in any letter case and reports failures as CFileException causes. It gives the
 * cause either through an out-parameter, where Open returns false, or by throwing a heap-allocated
 * exception pointer. It applies share modes within one process and across processes, and it
 * refuses names that are not regular files. CStdioFile adds CRLF text lines, CMemFile keeps its
 * bytes in memory, and FaultInjection makes one chosen operation fail. The fixture creates the
 * Data folder before each test and holds a ScopedFaultReset for the whole test.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CStdioFile.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/Files.h"
#include "platform/base/PathMap.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;
using skarn::FaultInjection;

namespace {

class CFileTest : public ::testing::Test {
 protected:
  // Every test works under C:\Data, so the folder must exist first; create_directories does not
  // fail when it is already there.
  void SetUp() override { fs::create_directories(driveC() / "Data"); }
  // The host folder that stands for drive C. Tests read and write it directly to check what the
  // classes did on disk.
  static fs::path driveC() { return skarn::testing::TestHome::current()->driveC(); }
  // Reads the whole file in binary mode, so CR LF pairs reach the text-mode checks unchanged.
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Binary output with no append flag, so any earlier content of the file is replaced.
  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // The cause of the CFileException that f raises (-1 when none).
  template <class F>
  static int causeOf(F&& f) {
    // CFile throws a CFileException pointer that the catcher must release with Delete. This reads
    // m_cause, frees the exception and returns the cause. Exceptions of any other type pass
    // through.
    try {
      f();
    } catch (CFileException* e) {
      int cause = e->m_cause;
      e->Delete();
      return cause;
    }
    return -1;
  }

  // Lives for the whole test, together with any failures the test injects through FaultInjection.
  skarn::ScopedFaultReset m_faults;
};

}  // namespace

// One file walked through write, read, seek, truncate, status and close, then found again under a
// differently cased name.
TEST_F(CFileTest, WritesReadsSeeksAndReportsItsWindowsPath) {
  CFile f;
  ASSERT_TRUE(f.Open("C:\\Data\\Notes.Txt", CFile::modeCreate | CFile::modeReadWrite));
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  EXPECT_EQ(f.GetPosition(), 11u);
  f.SeekToBegin();
  char buf[32] = {};
  EXPECT_EQ(f.Read(buf, 5), 5u);
  EXPECT_STREQ(buf, "hello");
  // Seek returns the new position: 11 bytes minus 5 from the end gives 6.
  EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
  // Only the 5 bytes "world" remain, so a larger buffer gets a short count.
  EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);  // the end of the file is no error
  // Cuts the file to "hell"; the later SeekToEnd confirms the new length of 4.
  f.SetLength(4);
  EXPECT_EQ(f.SeekToEnd(), 4u);
  // From position 4, a move of -10 would land before the start, so it throws badSeek and does not
  // clamp.
  EXPECT_EQ(causeOf([&] { f.Seek(-10, CFile::current); }), CFileException::badSeek);
  EXPECT_EQ(f.GetFilePath(), "C:\\Data\\Notes.Txt");
  EXPECT_EQ(f.GetFileName(), "Notes.Txt");
  // The title is the file name without its extension.
  EXPECT_EQ(f.GetFileTitle(), "Notes");
  CFileStatus status;
  ASSERT_TRUE(f.GetStatus(status));
  EXPECT_EQ(status.m_size, 4u);
  // m_hFile carries the POSIX descriptor cast to a handle. FD_CLOEXEC keeps the descriptor out of
  // programs started through exec.
  int flags = fcntl(static_cast<int>(reinterpret_cast<intptr_t>(f.m_hFile)), F_GETFD);
  EXPECT_TRUE(flags & FD_CLOEXEC);
  f.Close();
  // Close resets the handle to hFileNull.
  EXPECT_EQ(f.m_hFile, CFile::hFileNull);
  EXPECT_EQ(slurp(driveC() / "Data/Notes.Txt"), "hell");
  // Found again in any letter case.
  CFile again("c:\\DATA\\notes.TXT", CFile::modeRead);
  // The constructor form opens at once; the matching case is found without any create flag.
  EXPECT_EQ(again.GetLength(), 4u);
}

// Open with an exception object fills in that object instead of throwing. It also records the path
// exactly as it was given, even when the path is empty.
TEST_F(CFileTest, OpenFailuresReportTheCause) {
  struct Case {
    const char* path;
    UINT flags;
    int cause;
  } cases[] = {
      {"C:\\Data\\missing.dat", CFile::modeRead, CFileException::fileNotFound},
      {"C:\\NoSuchFolder\\x.dat", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
      {"C:\\NoSuchFolder\\x.dat", CFile::modeRead, CFileException::badPath},
      {"C:\\Data", CFile::modeRead, CFileException::accessDenied},
      {"", CFile::modeRead, CFileException::badPath},
  };
  for (const auto& c : cases) {
    CFile f;
    CFileException e;
    // Each case is checked independently; the streamed path names the failing case in the output.
    EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.path;
    EXPECT_EQ(e.m_cause, c.cause) << c.path;
    EXPECT_EQ(e.m_strFileName, c.path);
  }
  // The constructor has no out-parameter, so it throws the same cause that Open reports.
  EXPECT_EQ(causeOf([] { CFile f("C:\\Data\\missing.dat", CFile::modeRead); }), CFileException::fileNotFound);
}

// A name that is no regular file (a FIFO, whose open would wait for the other end for ever; a link
// to a device that never ends) is refused at once, for reading and for writing, and left as it is.
TEST_F(CFileTest, ANameThatIsNoRegularFileIsRefusedAtOnce) {
  // A FIFO would block an open until a writer appears; the symlink leads to a device that never
  // reaches its end.
  ASSERT_EQ(::mkfifo((driveC() / "Data" / "fifo.dat").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", driveC() / "Data" / "zero.dat");
  // Both names are tried with read, read-write and create-write flags, six opens in all.
  for (const char* name : {"C:\\Data\\fifo.dat", "C:\\Data\\zero.dat"})
    for (UINT flags :
         {UINT(CFile::modeRead), UINT(CFile::modeReadWrite), UINT(CFile::modeCreate | CFile::modeWrite)}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(flags));
      CFile f;
      CFileException e;
      EXPECT_FALSE(f.Open(name, flags, &e));
      // Only requires some cause; the tests shown here do not fix which one.
      EXPECT_NE(e.m_cause, CFileException::none);
    }
  // Even the create-and-truncate open left the FIFO and the link in place.
  EXPECT_EQ(fs::symlink_status(driveC() / "Data" / "fifo.dat").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::read_symlink(driveC() / "Data" / "zero.dat"), "/dev/zero");
}

TEST_F(CFileTest, CreateTruncatesUnlessNoTruncateIsGiven) {
  put(driveC() / "Data/keep.dat", "content");
  {
    // modeNoTruncate keeps the 7 bytes of "content".
    CFile f("C:\\Data\\keep.dat", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(f.GetLength(), 7u);
  }
  {
    // modeNoTruncate still creates a missing file, with a length of 0.
    CFile created("C:\\Data\\new.dat", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeRead);
    EXPECT_EQ(created.GetLength(), 0u);
  }
  EXPECT_TRUE(fs::exists(driveC() / "Data/new.dat"));
  // Without modeNoTruncate, modeCreate empties the existing file.
  CFile f("C:\\Data\\keep.dat", CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(f.GetLength(), 0u);
}

// Share checks happen before any truncation, and they hold only while the holding CFile is open.
TEST_F(CFileTest, ShareModesRefuseConflictingOpensWithoutTouchingTheFile) {
  put(driveC() / "Data/t.dat", "table");
  {
    CFile holder("C:\\Data\\t.dat", CFile::modeRead | CFile::shareExclusive);
    CFile other;
    CFileException e;
    // The exclusive holder makes even a shareDenyNone read fail, with sharingViolation.
    EXPECT_FALSE(other.Open("C:\\Data\\t.dat", CFile::modeRead | CFile::shareDenyNone, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    // A refused truncating open leaves the content alone.
    EXPECT_FALSE(other.Open("C:\\Data\\t.dat", CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone));
    EXPECT_EQ(slurp(driveC() / "Data/t.dat"), "table");
  }
  {
    // shareDenyWrite lets other readers in but keeps writers out, whatever share mode the writer
    // asks for.
    CFile reader("C:\\Data\\t.dat", CFile::modeRead | CFile::shareDenyWrite);
    CFile secondReader;
    EXPECT_TRUE(secondReader.Open("C:\\Data\\t.dat", CFile::modeRead | CFile::shareDenyNone));
    CFile writer;
    EXPECT_FALSE(writer.Open("C:\\Data\\t.dat", CFile::modeWrite | CFile::shareDenyNone));
    // The default share mode is exclusive: refused while others have the file open.
    CFile compat;
    EXPECT_FALSE(compat.Open("C:\\Data\\t.dat", CFile::modeRead));
  }
  CFile afterwards;
  // The scopes above have ended and their files have closed, so an exclusive read-write open now
  // succeeds.
  EXPECT_TRUE(afterwards.Open("C:\\Data\\t.dat", CFile::modeReadWrite | CFile::shareExclusive));
}

// An injected fault hits one later operation of the given kind and maps to a fixed cause for that
// operation.
TEST_F(CFileTest, InjectedIoErrorsRaiseFileExceptions) {
  CFile f("C:\\Data\\io.dat", CFile::modeCreate | CFile::modeReadWrite);
  // The second Write from here fails; the first one, "a", goes through.
  FaultInjection::failNth(FaultInjection::Op::Write, 2);
  f.Write("a", 1);
  CFileException* caught = nullptr;
  try {
    f.Write("b", 1);
  } catch (CFileException* e) {
    caught = e;
  }
  ASSERT_NE(caught, nullptr);
  // A failed write is reported as diskFull and carries the Windows path of the file.
  EXPECT_EQ(caught->m_cause, CFileException::diskFull);
  EXPECT_EQ(caught->m_strFileName, "C:\\Data\\io.dat");
  caught->Delete();
  // The fault is used up, so this write succeeds. Because the failed "b" left nothing behind, the
  // content becomes "ac".
  f.Write("c", 1);  // later writes succeed again

  FaultInjection::failNth(FaultInjection::Op::Flush, 1);
  // Both a failed flush and a failed read are reported as hardIO.
  EXPECT_EQ(causeOf([&] { f.Flush(); }), CFileException::hardIO);
  FaultInjection::failNth(FaultInjection::Op::Read, 1);
  char b;
  EXPECT_EQ(causeOf([&] { f.Read(&b, 1); }), CFileException::hardIO);
  f.Close();
  EXPECT_EQ(slurp(driveC() / "Data/io.dat"), "ac");

  FaultInjection::failNth(FaultInjection::Op::Open, 1);
  CFile g;
  CFileException e;
  EXPECT_FALSE(g.Open("C:\\Data\\io.dat", CFile::modeRead, &e));
  // A failed open, and below a failed rename, are both reported as accessDenied.
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  FaultInjection::failNth(FaultInjection::Op::Rename, 1);
  EXPECT_EQ(causeOf([] { CFile::Rename("C:\\Data\\io.dat", "C:\\Data\\io2.dat"); }),
            CFileException::accessDenied);
  // The failed rename left the source file where it was.
  EXPECT_TRUE(fs::exists(driveC() / "Data/io.dat"));
}

// Rename refuses to replace an existing target, and Remove throws when the file is missing.
TEST_F(CFileTest, RenameNeverReplacesAndRemoveReportsMissingFiles) {
  put(driveC() / "Data/a.dat", "a");
  put(driveC() / "Data/b.dat", "b");
  // b.dat already exists, so Rename throws accessDenied and b.dat keeps its content.
  EXPECT_EQ(causeOf([] { CFile::Rename("C:\\Data\\a.dat", "C:\\Data\\b.dat"); }),
            CFileException::accessDenied);
  EXPECT_EQ(slurp(driveC() / "Data/b.dat"), "b");
  // The source name matches a.dat in any letter case.
  CFile::Rename("C:\\Data\\A.DAT", "C:\\Data\\c.dat");
  EXPECT_EQ(slurp(driveC() / "Data/c.dat"), "a");
  CFile::Remove("C:\\Data\\c.dat");
  EXPECT_FALSE(fs::exists(driveC() / "Data/c.dat"));
  // A second Remove of the same file throws fileNotFound.
  EXPECT_EQ(causeOf([] { CFile::Remove("C:\\Data\\c.dat"); }), CFileException::fileNotFound);
  CFileStatus status;
  // The static GetStatus reports a missing file by returning false, not by throwing.
  EXPECT_FALSE(CFile::GetStatus("C:\\Data\\c.dat", status));
  EXPECT_TRUE(CFile::GetStatus("C:\\Data\\b.dat", status));
  EXPECT_EQ(status.m_size, 1u);
}

TEST_F(CFileTest, RemovingATemporaryFileLetsGoOfItsLock) {
  // The descriptors of this process open on files of the folder (a removed file's link ends in
  // " (deleted)").
  const auto openIn = [](const fs::path& folder) {
    // Counts the entries in /proc/self/fd whose link target lies inside the folder.
    int count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
      std::error_code ec;
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      if (!ec && target.starts_with(folder.string() + "/")) ++count;
    }
    return count;
  };
  const fs::path folder = driveC() / "Data";
  char name[MAX_PATH] = {};
  // Creates a uniquely named file in C:\Data with the prefix "sav" and writes its Windows path
  // into name; a return of 0 means failure.
  ASSERT_NE(GetTempFileName("C:\\Data", "sav", 0, name), 0u);
  // The temporary file keeps exactly one descriptor open in this process.
  ASSERT_EQ(openIn(folder), 1) << "a temporary file is held while the process uses it";
  CFile::Remove(name);
  // PathMap::toLinux turns the Windows name into the host path that fs::exists can check.
  EXPECT_FALSE(fs::exists(skarn::PathMap::toLinux(name)));
  // Remove also closes the descriptor that GetTempFileName kept.
  EXPECT_EQ(openIn(folder), 0) << "nothing stays open on the removed file";
}

TEST_F(CFileTest, StdioFileReadsAndWritesLinesWithCrLf) {
  {
    // In typeText mode each "\n" written goes to disk as "\r\n".
    CStdioFile out("C:\\Data\\lines.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    out.WriteString("first\nsecond\n");
  }
  // Appends raw lines: one ending in a bare LF, and a last line with no line end at all.
  put(driveC() / "Data/lines.txt", slurp(driveC() / "Data/lines.txt") + "bare\nlast");
  EXPECT_EQ(slurp(driveC() / "Data/lines.txt"), "first\r\nsecond\r\nbare\nlast");
  CStdioFile in("C:\\Data\\lines.txt", CFile::modeRead | CFile::typeText);
  CString line;
  std::vector<CString> lines;
  while (in.ReadString(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<CString>{"first", "second", "bare", "last"}));
  // The call that returned false left the string empty.
  EXPECT_TRUE(line.IsEmpty());

  in.SeekToBegin();
  char buf[5];
  // The buffer form reads at most size-1 characters and adds a NUL: 5 bytes give "firs".
  ASSERT_NE(in.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "firs");  // cut to the buffer; the rest comes next
  ASSERT_NE(in.ReadString(buf, sizeof buf), nullptr);
  // The rest of the line comes back with its CRLF turned into a single "\n".
  EXPECT_STREQ(buf, "t\n");
}

TEST_F(CFileTest, MemFileGrowsDetachesAndGuardsFixedBuffers) {
  // A growable memory file; 16 is passed as the size step for its growth.
  CMemFile grow(16);
  grow.Write("abc", 3);
  // Seeking past the end and then writing extends the file to 7 bytes and fills bytes 3 to 5 with
  // zeros.
  grow.Seek(6, CFile::begin);
  grow.Write("z", 1);  // the gap reads as zero bytes
  EXPECT_EQ(grow.GetLength(), 7u);
  grow.SeekToBegin();
  char buf[8] = {};
  EXPECT_EQ(grow.Read(buf, sizeof buf), 7u);
  EXPECT_EQ(std::string(buf, 7), std::string("abc\0\0\0z", 7));
  std::string big(5000, 'x');
  // Writing 5000 bytes at position 7 grows the buffer well past 16 bytes, to a length of 5007.
  grow.Write(big.data(), static_cast<UINT>(big.size()));
  EXPECT_EQ(grow.GetLength(), 5007u);
  // Detach hands the malloc-compatible buffer to the caller, who frees it with std::free, and
  // leaves the file empty.
  BYTE* bytes = grow.Detach();
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[6], 'z');
  std::free(bytes);
  EXPECT_EQ(grow.GetLength(), 0u);

  BYTE data[4] = {1, 2, 3, 4};
  // Wraps the caller's 4-byte array without a grow step, so the file can never grow.
  CMemFile fixed(data, sizeof data);
  EXPECT_EQ(fixed.GetLength(), 4u);
  BYTE two[2];
  fixed.Seek(2, CFile::begin);
  EXPECT_EQ(fixed.Read(two, 2), 2u);
  EXPECT_EQ(two[1], 4);
  bool memoryError = false;
  try {
    // Writing at position 4 would need growth, so it throws a CMemoryException pointer instead of
    // writing.
    fixed.Write("xx", 2);
  } catch (CMemoryException* e) {
    memoryError = true;
    e->Delete();
  }
  EXPECT_TRUE(memoryError);
  EXPECT_EQ(data[3], 4);  // nothing written past or into the caller's buffer
}

TEST_F(CFileTest, ExclusiveOpensAreSeenByOtherProcesses) {
  put(driveC() / "Data/shared.dat", "x");
  // The child tries the open and exits with 0 on success or with the failure cause. The parent
  // returns that exit code, or -1 when the child did not exit normally.
  auto openInChild = [](UINT flags) {
    pid_t pid = fork();
    if (pid == 0) {
      CFile f;
      CFileException e;
      _exit(f.Open("C:\\Data\\shared.dat", flags, &e) ? 0 : e.m_cause);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  {
    CFile holder("C:\\Data\\shared.dat", CFile::modeRead | CFile::shareExclusive);
    // The parent's exclusive open blocks a shareDenyNone read in another process, so the share
    // state is visible across processes.
    EXPECT_EQ(openInChild(CFile::modeRead | CFile::shareDenyNone), CFileException::sharingViolation);
  }
  {
    CFile reader("C:\\Data\\shared.dat", CFile::modeRead | CFile::shareDenyNone);
    // A reader in the parent blocks an exclusive open in the child but allows a shareDenyWrite
    // read.
    EXPECT_EQ(openInChild(CFile::modeReadWrite | CFile::shareExclusive), CFileException::sharingViolation);
    EXPECT_EQ(openInChild(CFile::modeRead | CFile::shareDenyWrite), 0);
  }
  // After the reader's scope ends, the child's exclusive open succeeds.
  EXPECT_EQ(openInChild(CFile::modeReadWrite | CFile::shareExclusive), 0);
}
