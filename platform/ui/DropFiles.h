// Dropped files (CF_HDROP): a global block holding a DROPFILES header followed by the file names,
// each ended by a zero and the list by one more zero. Names are Windows-form paths; in a narrow
// list (fWide FALSE) they are UTF-8, in a wide one UTF-16.
#pragma once

#include <string>
#include <vector>

#include "platform/ipc/Clipboard.h"
#include "platform/ui/WinUser.h"

typedef HANDLE HDROP;

struct DROPFILES {
  DWORD pFiles;  // offset of the file list from the start of the block
  POINT pt;      // drop point, client coordinates of the target window
  BOOL fNC;      // the point lies in the non-client area
  BOOL fWide;    // names are UTF-16
};
typedef DROPFILES* LPDROPFILES;

// iFile 0xFFFFFFFF: the number of files. Else the length of name iFile (without its zero) when
// lpszFile is null, or the name copied into lpszFile (cch characters at most, zero included) and
// the number of characters copied. 0 for an index past the end or a block that is not a list.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
inline UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  return DragQueryFile(hDrop, iFile, lpszFile, cch);
}
// TRUE when the drop point lies in the client area.
BOOL DragQueryPoint(HDROP hDrop, POINT* ppt);
// Frees the block.
void DragFinish(HDROP hDrop);

namespace skarn {

// A new moveable block with a narrow file list (null when out of memory).
HGLOBAL makeDropFiles(const std::vector<std::string>& paths, POINT pt = {}, bool nonClient = false);

}  // namespace skarn
