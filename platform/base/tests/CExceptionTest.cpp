/*
 * Tests the exception classes thrown as pointers: catching through CException, class checks and
 * downcasts, file names and causes, messages truncated into a fixed buffer, errno and Win32 error
 * codes mapped to file causes, and the TRY/CATCH macros.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/base/CArchiveException.h"
#include "platform/base/CFileException.h"

TEST(CException, ThrownPointersAreCaughtThroughTheBaseClass) {
  int cause = -1;
  LONG osError = 0;
  CString name;
  try {
    AfxThrowFileException(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, "C:\\Data\\x.dat");
  } catch (CException* e) {
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
    auto* f = DYNAMIC_DOWNCAST(CFileException, e);
    ASSERT_NE(f, nullptr);
    cause = f->m_cause;
    osError = f->m_lOsError;
    name = f->m_strFileName;
    e->Delete();
  }
  // The test pins the numeric values of the causes: sharingViolation is 11, and badSchema below is
  // 7.
  EXPECT_EQ(cause, 11);
  EXPECT_EQ(osError, static_cast<LONG>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(name, "C:\\Data\\x.dat");

  try {
    AfxThrowArchiveException(CArchiveException::badSchema, "t.dat");
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, 7);
    e->Delete();
  }
}

// Each AfxThrowMemoryException throws the same object, and Delete does not free it, so the second
// catch sees the first pointer.
TEST(CException, TheMemoryExceptionIsSharedAndSurvivesDelete) {
  CException* first = nullptr;
  for (int i = 0; i < 2; ++i) {
    try {
      AfxThrowMemoryException();
    } catch (CException* e) {
      if (!first) first = e;
      EXPECT_EQ(e, first);
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
      e->Delete();
    }
  }
}

TEST(CException, MessagesNameTheFileAndAreCutAtCharacterBoundaries) {
  CFileException e(CFileException::fileNotFound, -1, "C:\\Data\\é.dat");
  EXPECT_NE(e.GetErrorMessage().Find("C:\\Data\\é.dat"), -1);
  char buffer[10];
  EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer));
  // Ten bytes leave room for nine plus the terminator. "C:\Data\" is eight bytes and "é" takes two
  // in UTF-8, so the cut is made before it.
  EXPECT_STREQ(buffer, "C:\\Data\\");  // the 9th byte would split "é"
  CArchiveException a(CArchiveException::endOfFile, "UiPrefs.dat");
  EXPECT_NE(a.GetErrorMessage().Find("UiPrefs.dat"), -1);
  // A user exception has no message: the call returns FALSE and leaves an empty string.
  EXPECT_FALSE(CUserException().GetErrorMessage(buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "");
}

TEST(CException, ErrnoAndWin32ErrorsMapToCauses) {
  struct Case {
    int error;
    int cause;
  } errnos[] = {{ENOENT, CFileException::fileNotFound},
                {ENOTDIR, CFileException::badPath},
                {EACCES, CFileException::accessDenied},
                {EROFS, CFileException::accessDenied},
                {ENOSPC, CFileException::diskFull},
                {EMFILE, CFileException::tooManyOpenFiles},
                {EIO, CFileException::hardIO},
                {EAGAIN, CFileException::lockViolation},
                {EINVAL, CFileException::genericException}};
  // EACCES and EROFS both give accessDenied, and an errno with no entry falls back to
  // genericException.
  for (const auto& c : errnos) EXPECT_EQ(CFileException::ErrnoToException(c.error), c.cause) << c.error;
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_PATH_NOT_FOUND), CFileException::badPath);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_DISK_FULL), CFileException::diskFull);
  EXPECT_EQ(CFileException::OsErrorToException(ERROR_SHARING_VIOLATION), CFileException::sharingViolation);
}

TEST(CException, CatchMacrosDeleteUnlessRethrown) {
  CException* seen = nullptr;
  CException* rethrown = nullptr;
  try {
    TRY {
      AfxThrowUserException();
    }
    CATCH(CUserException, e) {
      seen = e;
      // THROW_LAST rethrows the same pointer, so the outer catch receives the object the macro
      // handler saw, and it is deleted only there.
      THROW_LAST();
    }
    END_CATCH
  } catch (CException* e) {
    rethrown = e;
    e->Delete();
  }
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(seen, rethrown);

  bool handled = false;
  TRY {
    AfxThrowNotSupportedException();
  }
  CATCH(CFileException, e) {
    (void)e;
    ADD_FAILURE();
  }
  // The not-supported exception does not match CFileException, so it reaches AND_CATCH_ALL.
  AND_CATCH_ALL(e) {
    handled = e->IsKindOf(RUNTIME_CLASS(CNotSupportedException));
  }
  END_CATCH_ALL
  EXPECT_TRUE(handled);
}
