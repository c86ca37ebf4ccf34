// The dropped-file reader: the paths of a data object's file drop (CF_HDROP) in drop order, each
// shortcut (".lnk") replaced by the full path of its target. A shortcut that cannot be resolved
// stays as dropped.
#pragma once

#include <vector>

#include "platform/com/ShellLink.h"
#include "platform/mfc/MFC.h"

struct IDataObject;

struct DroppedFile {
  CString path;
  int tag = -1;
};

class CDroppedFileReader {
 public:
  CDroppedFileReader() = default;
  ~CDroppedFileReader() { Clear(); }
  CDroppedFileReader(const CDroppedFileReader&) = delete;
  CDroppedFileReader& operator=(const CDroppedFileReader&) = delete;

  // Makes the shell-link object shortcuts are resolved with; without it, shortcuts stay as they
  // are. TRUE.
  BOOL CreateLinkResolver();
  // Appends the dropped files; FALSE when the data object holds no file drop.
  BOOL ReadFiles(IDataObject* data);
  // Releases the link object and forgets the files.
  void Clear();

  const std::vector<DroppedFile>& GetFiles() const { return m_files; }
  int m_nFormat = 0;  // CF_HDROP after a read

 private:
  CString ResolveShortcut(const CString& path);

  std::vector<DroppedFile> m_files;
  IShellLinkA* m_pLink = nullptr;
  IPersistFile* m_pLinkFile = nullptr;
  BOOL m_bResolverMade = FALSE;
};

// TRUE when the data object offers `format` for reading with every storage bit of storageMask
// (0: any storage).
BOOL HasDataFormat(IDataObject* data, int format, int storageMask);
