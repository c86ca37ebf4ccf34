// Result codes, field type codes and constants of the classic table library.
#pragma once

#include "platform/base/WinTypes.h"

// Results (0 is success).
constexpr int TD_FIELD_UNAVAILABLE = 0x6001;  // no record attached, empty slot, unreadable value
constexpr int TD_NOT_REPEATING = 0x6002;      // the record has no repeat rule
constexpr int TD_NO_OCCURRENCE = 0x6003;      // no (further) occurrence
constexpr int TD_EXCEPTION_DATE = 0x6004;     // the occurrence falls on an exception date
constexpr int TD_FILE_MISSING = 0x6006;       // the table file does not exist
constexpr int TD_TABLE_FULL = 0x6007;         // no more records fit
constexpr int TD_NOT_FOUND = 0x6009;          // no such record
constexpr int TD_BAD_FILE = 0x600E;           // not a readable table file of this kind
constexpr int TD_WRITE_FAILED = 0x600F;       // the file could not be written; the old file is kept
constexpr int TD_END = -1;                    // iteration ended; position or value absent

// Field type codes (the schema's 16-bit type array).
enum TdFieldType : WORD {
  TD_INTEGER = 1,
  TD_DATE = 3,  // 32-bit time value in seconds since 1970 (GMT)
  TD_STRING = 5,
  TD_BOOLEAN = 6,
  TD_REPEAT = 8
};

// A date of the classic tables: 32-bit seconds since 1970.
typedef LONG TdDateType;
// The last date the classic tables know: 31 December 2031 23:59:59 Pacific time.
constexpr TdDateType maxDate = 0x749EAFFF;

// Record status flags; the archive bit lives in the same status field.
enum TdStatus { TD_STATUS_NEW = 1, TD_STATUS_MODIFIED = 2, TD_STATUS_DELETED = 4, TD_STATUS_ARCHIVED = 0x80 };

// Classic table kinds: the first word of a classic table file, little-endian (file bytes
// 00 01 42 41 for the address table).
constexpr DWORD TD_KIND_ADDRESS = 0x41420100;
constexpr DWORD TD_KIND_DATEBOOK = 0x44420100;
constexpr DWORD TD_KIND_MEMO = 0x4D500100;
constexpr DWORD TD_KIND_TODO = 0x54440100;
constexpr DWORD TD_KIND_EXPENSE = 0x45580100;

// Long reads and writes give the user interface a chance to run unless disabled; this library
// never yields, so the flag is only kept. 1 before a long operation, 0 after.
void basetable_DisableYield(int disable);
int basetable_IsYieldDisabled();
