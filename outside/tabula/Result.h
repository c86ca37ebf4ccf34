// Result codes of the record-store engine. Every operation that can fail answers one of these;
// 0 is success and every failure is negative. The table faces hand them on unchanged, so a caller
// of OpenTable or SaveTable sees the same numbers (listed in README.md).
#pragma once

namespace skarn::tabula {

enum Result : int {
  kOk = 0,
  kFailed = -1,           // an unspecified failure (kept for callers that only test for non-zero)
  kFileMissing = -2,      // open: no such file; the table is now new and empty
  kReadError = -3,        // open: the file exists but could not be read
  kNotATable = -4,        // open: the file does not start like a table file
  kNewerVersion = -5,     // open: a table file of a later format version
  kDamaged = -6,          // open: checksum mismatch or inconsistent contents
  kTruncated = -7,        // open: the file ends early
  kWrongKind = -8,        // open: a table file of another table kind
  kWriteError = -9,       // save: the file could not be written; the old file is unchanged
  kTableFull = -10,       // append: the table holds the largest number of records it may
  kBadField = -11,        // no such field number in this table
  kWrongType = -12,       // the field holds another type of value
  kNotFound = -13,        // no such record, category or occurrence
  kCategoriesFull = -14,  // the category list already holds 16 categories
  kNameTooLong = -15,     // a category name longer than 15 bytes
  kDuplicateName = -16,   // a category of that name exists already
  kBadArgument = -17,     // an argument outside its range (empty name, bad repeat rule ...)
};

// What a file operation's result says, in words for a message ("the file ends early").
inline const char* describeFileResult(int result) {
  switch (result) {
    case kOk:
      return "no error";
    case kFileMissing:
      return "there is no such file";
    case kReadError:
      return "the file could not be read";
    case kNotATable:
      return "it is not a table file";
    case kNewerVersion:
      return "it is a table file of a later version";
    case kDamaged:
      return "the file is damaged (its checksum or contents do not agree)";
    case kTruncated:
      return "the file ends early";
    case kWrongKind:
      return "it is a table file of another kind";
    case kWriteError:
      return "the file could not be written";
    default:
      return "the table could not be used";
  }
}

}  // namespace skarn::tabula
