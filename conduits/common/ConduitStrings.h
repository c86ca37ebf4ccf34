// The conduits' message strings (ids 3301-3393; the language libraries carry the same ids).
#pragma once

#include <span>

#include "platform/base/Resources.h"

enum ConduitStringId : unsigned {
  IDS_ADDRESS_BOOK = 3302,
  IDS_MEMO_PAD = 3303,
  IDS_CHECK_CONNECTIONS = 3311,
  IDS_HANDHELD_FULL_OLD = 3312,
  IDS_DISK_FULL = 3313,
  IDS_DESKTOP = 3314,
  IDS_HANDHELD = 3315,
  IDS_COPY_TO_HANDHELD_FAILED = 3316,
  IDS_PURGE_FAILED = 3317,
  IDS_DELETE_FAILED = 3318,
  IDS_MODIFY_FAILED = 3319,
  IDS_COPY_TO_DESKTOP_FAILED = 3320,
  IDS_READ_FAILED = 3323,
  IDS_TOO_MANY_CATEGORIES = 3324,
  IDS_CHANGED_TO_UNFILED = 3325,
  IDS_NOT_SORTED = 3346,
  IDS_NOT_ARCHIVED = 3347,
  IDS_SAVE_FAILED = 3348,
  IDS_HANDHELD_FULL = 3369,
  IDS_DO_NOTHING = 3370,
  IDS_LABEL_CONFLICT = 3371,
  IDS_MOVE_FAILED = 3373,
  IDS_CATEGORY_DELETED = 3374,
  IDS_BOTH_MODIFIED = 3375,
  IDS_ARCHIVE_CONFLICT = 3376,
  IDS_MODIFIED_AND_DELETED = 3377,
  IDS_HANDHELD_NOT_COPIED = 3379,
  IDS_PC_NOT_COPIED = 3380,
  IDS_RESTORE_FROM_HANDHELD = 3391,
  IDS_RESTORE_FROM_DESKTOP = 3392,
};

namespace skarn::conduit {
// The string table both conduits and their language libraries carry.
std::span<const skarn::res::String> conduitStrings();
// The resources the language libraries carry besides the strings: the settings dialog's template.
std::span<const skarn::res::Resource> conduitDialogs();
// The text of an id from the table above (empty when unknown).
const char* conduitString(unsigned id);
}  // namespace skarn::conduit
