// The table files of the record tables: format detection, the framing of the QV and Cobbin table
// files (everything before the categories), atomic saves through an archive, numbered backup
// names and the optional load-time log.
#pragma once

#include <array>
#include <chrono>
#include <functional>

#include "platform/base/Base.h"

// Results shared with the older table library's numbering.
enum : int {
  QV_OK = 0,
  QV_FIELD_UNAVAILABLE = 0x6001,
  QV_NOT_REPEATING = 0x6002,
  QV_ON_EXCEPTION_DATE = 0x6004,
  QV_BAD_SAVE_FORMAT = 0x6005,
  QV_FILE_MISSING = 0x6006,
  QV_NOT_FOUND = 0x6009,
  QV_SORT_FAILED = 0x600D,
  QV_BAD_FILE = 0x600E,
};

// Formats of a table file.
enum : DWORD { kDatUnknown = 0, kDatClassic = 1, kDatQv = 2, kDatMissing = 4096 };

// Table kinds.
enum : DWORD {
  kKindAddress = 0x41420200,
  kKindDateBook = 0x44420200,
  kKindMemo = 0x4D500200,
  kKindToDo = 0x54440200,
  kKindVek = 0xDEADBABE,
};

namespace skarn::rectables {

constexpr DWORD kQvMagic = 0xCAFEBABE;
constexpr DWORD kCobbinTag = 0x31305256;  // "VR01"
constexpr char kQvSignature[] = "TuvoQV Database";
constexpr char kCobbinSignature[] = "Cobbin Database";

// True for the first word of a classic (version-1) table file of any application.
bool isClassicKindWord(DWORD word);

// The format of the file at path (kDatMissing when it does not exist).
DWORD detectTableFormat(LPCTSTR path);
// 1 for a missing file or a QV table file, 0 otherwise.
BOOL isNewDataFormat(LPCTSTR path);

// What the table files hold before the categories (items 1-19 of the QV layout).
struct TableFileHeader {
  DWORD kind = 0;
  DWORD minorVersion = 0;
  DWORD nextPrimaryKey = 4096;
  FILETIME lastWrite{};
  CString path;
  CString tableString;
  std::array<BYTE, 16> colours{};
  std::array<BYTE, 16> colourDirty{};
};

// Writes or reads the framing; the header object (may be null) serialises itself in its place.
// Reading raises CArchiveException::badSchema when the magic, signature or kind do not match.
void serializeQvFraming(CArchive& ar, TableFileHeader& header, CObject* headerObject);
void serializeCobbinFraming(CArchive& ar, TableFileHeader& header, CObject* headerObject);

// Writes a whole file through an archive (4096-byte buffer) into a temporary file beside path and
// renames it over path; the old file stays when anything fails. 0 or the cause code of the
// failure (a file-exception cause, or an archive exception's).
int saveThroughArchive(LPCTSTR path, const std::function<void(CArchive&)>& write);
// Reads a whole file through an archive: QV_FILE_MISSING, a file-exception cause when it cannot
// be opened, QV_BAD_FILE when reading raised an exception, else 0.
int loadThroughArchive(LPCTSTR path, const std::function<void(CArchive&)>& read);

// The next numbered backup name of a table file ("Table.dat" -> "Table.NNN.dat").
BOOL generateBackupName(LPCTSTR path, CString& backup);

// The load-time log: appends a line to "C:\Tuvo\QvTiming.log" when "LogLoadTime" of section
// "QvTables" in "C:\Tuvo\QvPrefs.ini" is set.
void logLoadTime(DWORD kind, std::chrono::steady_clock::time_point start);
// The table name the log uses for a kind.
CString tableNameForLog(DWORD kind);

}  // namespace skarn::rectables
