/*
 * Writes synchronisation log entries. Texts are loaded from the language library when one is set,
 * and otherwise come from the conduit's string table. Entry adds the "-- <title>" header line
 * before an entry unless LogTestState is set. The failure, conflict, category and count helpers
 * all build their lines from String and Format and send them through Entry or Plain.
 */
#include "conduits/common/CSyncLog.h"

#include <cstdio>

#include "conduits/common/ConduitStrings.h"
#include "outside/qdlog20/QdLog20.h"
#include "platform/base/Resources.h"

CSyncLog::CSyncLog(HINSTANCE language, std::function<CString()> title)
    : m_language(language), m_title(std::move(title)) {}

CString CSyncLog::String(UINT id) const {
  char buffer[512];
  // A string the library lacks, or one that loads as empty, falls back to the built-in table.
  if (m_language && LoadString(m_language, id, buffer, sizeof buffer) > 0) return CString(buffer);
  return CString(skarn::conduit::conduitString(id));
}

CString CSyncLog::Format(UINT id, const char* a, const char* b) const {
  char buffer[512];
  CString format = String(id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // Null arguments are passed as "". The formatted text is cut at 511 bytes to fit the buffer.
  std::snprintf(buffer, sizeof buffer, format.GetString(), a ? a : "", b ? b : "");
#pragma GCC diagnostic pop
  return CString(buffer);
}

void CSyncLog::Raw(int activity, const CString& text) const {
  LogAddEntry(text.GetString(), activity, 0);
}

void CSyncLog::Plain(const CString& text) const {
  Raw(kPlain, text);
}

void CSyncLog::Entry(int activity, const CString& text) const {
  // The title callback is called only when a header line is written, and a missing callback gives
  // "-- " alone.
  if (!LogTestState()) Plain(CString("-- ") + (m_title ? m_title() : CString()));
  Raw(activity, text);
}

void CSyncLog::Failure(int activity, const CString& recordText, int osMajor, const CString& reason) const {
  struct Row {
    int activity;
    UINT message;
    bool withRecord;
    UINT after;  // 0: none; 1: by OS version
  };
  static constexpr Row kRows[] = {
      {kReadFailed, IDS_READ_FAILED, false, IDS_CHECK_CONNECTIONS},
      {kCopyToHandheldFailed, IDS_COPY_TO_HANDHELD_FAILED, true, 1},
      {kPurgeFailed, IDS_PURGE_FAILED, false, IDS_CHECK_CONNECTIONS},
      {kModifyFailed, IDS_MODIFY_FAILED, true, IDS_CHECK_CONNECTIONS},
      {kDeleteFailed, IDS_DELETE_FAILED, true, IDS_CHECK_CONNECTIONS},
      {kCopyToDesktopFailed, IDS_COPY_TO_DESKTOP_FAILED, true, 0},
      {kNotSorted, IDS_NOT_SORTED, false, IDS_CHECK_CONNECTIONS},
      {kNotArchived, IDS_NOT_ARCHIVED, false, IDS_DISK_FULL},
      {kSaveFailed, IDS_SAVE_FAILED, false, IDS_DISK_FULL},
  };
  for (const Row& row : kRows) {
    if (row.activity != activity) continue;
    Entry(activity, String(row.message));
    if (row.withRecord) Plain(recordText);
    // In the after column, 0 adds nothing. 1 picks the handheld-full wording by OS version:
    // osMajor 3 or more gets the newer text. IDS_DISK_FULL is replaced by `reason` when one is
    // given. Any other value is logged as its string.
    if (row.after == 1)
      Plain(String(osMajor > 2 ? IDS_HANDHELD_FULL : IDS_HANDHELD_FULL_OLD));
    else if (row.after == IDS_DISK_FULL && !reason.IsEmpty())
      Plain(reason);
    else if (row.after)
      Plain(String(row.after));
    // An activity with no row in the table logs nothing.
    return;
  }
}

void CSyncLog::RecordTooLarge(bool isNew, const CString& recordText) const {
  Entry(isNew ? kCopyToHandheldFailed : kModifyFailed,
        String(isNew ? IDS_COPY_TO_HANDHELD_FAILED : IDS_MODIFY_FAILED));
  Plain(recordText);
  Plain(isNew ? "The record is too large for the handheld: it stays on the Desktop only until it is "
                "shortened."
              : "The record is too large for the handheld: the handheld keeps its earlier version until "
                "the record is shortened.");
}

void CSyncLog::Conflict(int activity, const CString& recordText) const {
  // Any activity other than 0 or 1 gets the modified-and-deleted text.
  UINT id = activity == kBothModified      ? IDS_BOTH_MODIFIED
            : activity == kArchiveConflict ? IDS_ARCHIVE_CONFLICT
                                           : IDS_MODIFIED_AND_DELETED;
  Entry(activity, Format(id, recordText.GetString()));
}

void CSyncLog::CategoryDeleted(bool onHandheld, const CString& name) const {
  CString side = String(onHandheld ? IDS_HANDHELD : IDS_DESKTOP);
  Entry(kCategoryDeleted, Format(IDS_CATEGORY_DELETED, side.GetString(), name.GetString()));
}

void CSyncLog::MoveFailed(const CString& name) const {
  Entry(kMoveFailed, Format(IDS_MOVE_FAILED, name.GetString()));
  Plain(String(IDS_CHECK_CONNECTIONS));
}

void CSyncLog::TooManyCategories(const CString& name) const {
  Entry(kTooManyCategories, String(IDS_TOO_MANY_CATEGORIES) + " '" + name + "'");
  Plain(String(IDS_CHANGED_TO_UNFILED));
}

void CSyncLog::LabelConflict(const CString& handheld, const CString& desktop) const {
  Plain(Format(IDS_LABEL_CONFLICT, handheld.GetString(), desktop.GetString()));
}

void CSyncLog::Counts(bool restore, int desktop, int handheld) const {
  // A tie counts as the desktop side. For example, Counts(false, 5, 3) logs IDS_PC_NOT_COPIED,
  // then "<desktop word> = 5, <handheld word> = 3".
  UINT id = restore ? (desktop >= handheld ? IDS_RESTORE_FROM_DESKTOP : IDS_RESTORE_FROM_HANDHELD)
                    : (desktop >= handheld ? IDS_PC_NOT_COPIED : IDS_HANDHELD_NOT_COPIED);
  Entry(kCounts, String(id));
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "     %s = %d, %s = %d", String(IDS_DESKTOP).GetString(), desktop,
                String(IDS_HANDHELD).GetString(), handheld);
  Plain(CString(buffer));
}
