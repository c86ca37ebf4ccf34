// Merges the handheld's categories with the desktop table's for one run: the two overwrite modes
// copy one side's list over the other, the other modes merge by id and then by name, and desktop
// records follow any category the merge renumbered.
#pragma once

#include "conduits/common/CRecordConverter.h"
#include "conduits/common/CSyncLog.h"
#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/CDbTable.h"

class CCategorySync {
 public:
  // The table's category manager is the desktop side; handle is the open handheld database.
  CCategorySync(CDbTable& desktopTable, CDbCatMgr& handheld, CRecordConverter& converter, CSyncLog& log,
                BYTE handle);

  enum class Mode { HandheldOverwrites, DesktopOverwrites, Merge };
  // For a merge, the categories of either side may first be taken as all added (a first or slow
  // synchronisation). Writes the handheld's list back into appInfo and to the handheld when it
  // changed. 0 or the handheld link's code: the first category the handheld could not move
  // (nothing is written then), or the write's.
  int Run(Mode mode, bool handheldAllAdded, bool desktopAllAdded, HandheldAppInfoBlock& appInfo);

 private:
  void DesktopOverwrites();
  int Merge(bool handheldAllAdded, bool desktopAllAdded);
  int MergeHandheldCategory(int id, const CString& name);
  bool DesktopRenamedOrDeleted(int id);
  void MergeDesktopCategory(int id, const CString& name, int status, COLORREF colour);
  // Moves the records of a handheld category whose name a desktop rename takes over.
  int MoveRenamedOnto(int id, const CString& name);
  void RemapRecords();
  void AddToHandheld(int desktopId, const CString& name, COLORREF colour);
  int DeleteFromHandheld(int id);
  // Keeps the first failure of a category move; answers the code.
  int MoveFailed(LONG code);

  CDbTable& m_table;
  CDbCatMgr& m_desktop;
  CDbCatMgr& m_handheld;
  CRecordConverter& m_converter;
  CCategoryMap& m_map;
  CSyncLog& m_log;
  BYTE m_handle;
  int m_moveFailure = 0;
};
