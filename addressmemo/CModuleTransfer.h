// File > Import and File > Export of the Address Book and Memo Pad: the menu items, and the
// records between the module's table and the import/export library's dialogs (CClassicTransfer),
// which show the outcome.
#pragma once

#include <functional>
#include <vector>

#include "addressmemo/ModuleSupport.h"
#include "outside/tuvoui/CTuvoUICompView.h"

// The commands of the two items the modules put into the desktop's File menu.
constexpr UINT ID_MODULE_FILE_IMPORT = 24190;
constexpr UINT ID_MODULE_FILE_EXPORT = 24191;

class CModuleTransfer {
 public:
  // Puts "Import..." and "Export..." into the desktop's File menu (after the revert group) when
  // the view is activated, and takes them out again when it is left.
  static void MergeFileMenu(CTuvoUICompView& view, BOOL insert);

  // The module's table as it is now (null when none): the dialogs run between taking it and using
  // it, so it is asked for again after each of them.
  template <class Table>
  using TableNow = std::function<Table*()>;

  // Asks for a file and imports it into the table: the number of records added (0 when the user
  // cancelled or nothing could be read; the reason has been shown).
  static int Import(CWnd* parent, const TableNow<CAddrTable>& table);
  static int Import(CWnd* parent, const TableNow<CMemTable>& table);

  // Asks for a file, its type and the range (every record, or the selected ones: `selected`
  // holds their record ids), then the fields, and writes them. Deleted and archived records stay
  // out, and private ones while the desktop hides or masks them.
  static void Export(CWnd* parent, const TableNow<CAddrTable>& table, const std::vector<DWORD>& selected,
                     const skarn::modules::Privacy& privacy);
  static void Export(CWnd* parent, const TableNow<CMemTable>& table, const std::vector<DWORD>& selected,
                     const skarn::modules::Privacy& privacy);
};
