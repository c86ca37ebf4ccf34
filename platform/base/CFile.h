// The class library's file: an open file of this system reached through a Windows-form path
// ("C:\Data\x.dat", see PathMap.h). GetFilePath gives back the path in the form it was given.
//
// Errors raise CFileException (Open reports them through its CFileException* instead). Reading
// at the end of the file is not an error: Read returns 0. Every descriptor is close-on-exec.
//
// Share modes follow the Windows rules among the files of this process (shareCompat counts as
// shareExclusive, as the class library treats it): an open is refused with sharingViolation
// when it would deny an access an earlier opener has, or needs an access an earlier opener
// denies. Other processes see exclusive opens through a whole-file lock (flock): an exclusive
// open fails while anyone else has the file open and the other way round.
//
// Opening with modeCreate truncates only after the share check passed, so a refused open never
// destroys the content another opener is using.
#pragma once

#include "platform/base/CFileException.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"

// What GetStatus reports. Times are seconds since 1970 (GMT).
struct CFileStatus {
  __time64_t m_ctime = 0;
  __time64_t m_mtime = 0;
  __time64_t m_atime = 0;
  ULONGLONG m_size = 0;
  BYTE m_attribute = 0;
  char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)

 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  static const HANDLE hFileNull;

  CFile();
  // Opens the file; a failure raises CFileException.
  CFile(LPCTSTR fileName, UINT openFlags);
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE on failure, with the cause, system error and name in *error when it is given.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  // Closes without raising errors (for error paths).
  virtual void Abort();

  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual void Flush();

  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);

  virtual CString GetFileName() const;   // "x.dat"
  virtual CString GetFileTitle() const;  // "x"
  virtual CString GetFilePath() const;   // as given to Open
  virtual void SetFilePath(LPCTSTR newName) { m_strFileName = newName; }

  BOOL GetStatus(CFileStatus& status) const;
  static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
  static void Rename(LPCTSTR oldName, LPCTSTR newName);  // fails when newName exists
  static void Remove(LPCTSTR fileName);

  operator HANDLE() const { return m_hFile; }  // NOLINT(google-explicit-constructor)

  HANDLE m_hFile;
  BOOL m_bCloseOnDelete = FALSE;
  CString m_strFileName;

 protected:
  bool isOpen() const { return m_fd >= 0; }
  int descriptor() const { return m_fd; }
  [[noreturn]] void throwErrno(int error) const;
  // Closes the descriptor and forgets the share entry; returns the close error (0 when none).
  int closeDescriptor();

 private:
  int m_fd = -1;
};
