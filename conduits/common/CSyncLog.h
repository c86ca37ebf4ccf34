// The synchronisation log as a run writes it: error entries preceded by a "-- <title>" header
// line (unless the log is in its test state), plain lines, and the start and end entries. Texts
// come from the conduit's language library, else from the conduit's own string table.
#pragma once

#include <functional>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CSyncLog {
 public:
  enum Activity {
    kBothModified = 0,
    kArchiveConflict = 1,
    kModifiedAndDeleted = 2,
    kTooManyCategories = 3,
    kCategoryDeleted = 4,
    kMoveFailed = 7,
    kReadFailed = 8,
    kCopyToHandheldFailed = 9,
    kPurgeFailed = 10,
    kModifyFailed = 11,
    kDeleteFailed = 12,
    kCopyToDesktopFailed = 13,
    kCounts = 14,
    kNotSorted = 15,
    kNotArchived = 16,
    kSaveFailed = 17,
    kStart = 19,
    kEndOk = 20,
    kEndErrors = 21,
    kPlain = -1,
  };

  // title gives the conduit title for the header lines.
  CSyncLog(HINSTANCE language, std::function<CString()> title);

  CString String(UINT id) const;
  // printf-style format of a string with text arguments.
  CString Format(UINT id, const char* a, const char* b = nullptr) const;

  void Plain(const CString& text) const;
  void Raw(int activity, const CString& text) const;
  // An error entry: the header line, then the entry.
  void Entry(int activity, const CString& text) const;

  // The entries of the activities that carry no argument but a record text (9, 11, 12, 13) or
  // none (8, 10, 15, 16, 17), with their further plain lines. For the desktop's files (16, 17)
  // `reason`, when given, says why they could not be written, in place of the guess that the disk
  // is full.
  void Failure(int activity, const CString& recordText = CString(), int osMajor = 0,
               const CString& reason = CString()) const;
  // A record the handheld cannot hold (activity 9 for a new record, 11 for a changed one): the
  // record text and what becomes of the record.
  void RecordTooLarge(bool isNew, const CString& recordText) const;
  // Activities 0, 1, 2: the message formatted with the record text.
  void Conflict(int activity, const CString& recordText) const;
  void CategoryDeleted(bool onHandheld, const CString& name) const;
  void MoveFailed(const CString& name) const;
  void TooManyCategories(const CString& name) const;
  void LabelConflict(const CString& handheld, const CString& desktop) const;
  // Count lines: restore wording or plain, then the counts.
  void Counts(bool restore, int desktop, int handheld) const;

 private:
  HINSTANCE m_language;
  std::function<CString()> m_title;
};
