/*
 * Reads and writes the framing that opens each table file, detects a file's format from its first
 * 32-bit word, and wraps whole-file saves and loads in archives. Each serializer helper branches
 * on IsStoring, so one function handles both directions with the same item order, and loading
 * throws badSchema on a mismatched magic, signature or kind. saveThroughArchive turns FileSave's
 * failed step into a file-exception cause, while loadThroughArchive turns any exception into
 * QV_BAD_FILE. Numbered backup names and the optional load-time log complete the file.
 */
#include "rectables/QvTableFile.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/base/FileSave.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/SplitPath.h"
#include "platform/base/SystemTime.h"

namespace skarn::rectables {

namespace {

constexpr DWORD kClassicKindWords[] = {0x41420100, 0x44420100, 0x4D500100, 0x54440100, 0x45580100};
// Written raw after the QV signature; on load these four bytes are read and not checked.
constexpr char kFormatTag[] = "00RV";
// Table files run to tens of megabytes: a buffer of 64 KiB (where 4 KiB would do) keeps the
// number of file reads and writes per load or save small. The bytes are the same either way.
constexpr UINT kArchiveBuffer = 64 * 1024;

// Marked noreturn so callers need no return after the call.
[[noreturn]] void badSchema() {
  AfxThrowArchiveException(CArchiveException::badSchema);
}

void serializeWord(CArchive& ar, DWORD& value) {
  if (ar.IsStoring()) {
    ar << static_cast<uint32_t>(value);
  } else {
    // The value is assigned only after a complete read.
    uint32_t v = 0;
    ar >> v;
    value = v;
  }
}

// Storing writes zeros; loading reads the words and discards them.
void skipWords(CArchive& ar, int count) {
  for (int i = 0; i < count; ++i) {
    DWORD zero = 0;
    serializeWord(ar, zero);
  }
}

// Exactly 16 raw bytes either way; a short read throws endOfFile.
void serializeBytes(CArchive& ar, std::array<BYTE, 16>& bytes) {
  if (ar.IsStoring()) {
    ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  } else if (ar.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
    AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

// The signature string, checked when reading.
void serializeSignature(CArchive& ar, const char* signature) {
  if (ar.IsStoring()) {
    ar << CString(signature);
    return;
  }
  CString text;
  ar >> text;
  // CString::Compare is case-sensitive, so any difference in case fails the schema check.
  if (text.Compare(signature) != 0) badSchema();
}

void serializeKind(CArchive& ar, DWORD& kind) {
  // On load the caller's kind is the expected value, so header.kind must be set before reading; a
  // different stored kind throws badSchema.
  DWORD stored = kind;
  serializeWord(ar, stored);
  if (ar.IsLoading() && stored != kind) badSchema();
}

// Items shared by both layouts after the table string: header object, colours, reserved values.
void serializeTail(CArchive& ar, TableFileHeader& header, CObject* headerObject) {
  if (headerObject) headerObject->Serialize(ar);
  serializeBytes(ar, header.colours);
  serializeBytes(ar, header.colourDirty);
  // Two zero words and then two empty strings, read and discarded on load.
  skipWords(ar, 2);
  for (int i = 0; i < 2; ++i) {
    CString reserved;
    if (ar.IsStoring()) {
      ar << reserved;
    } else {
      ar >> reserved;
    }
  }
}

void serializeStrings(CArchive& ar, TableFileHeader& header) {
  if (ar.IsStoring()) {
    // Path and then table string, in the same order in both directions.
    ar << header.path << header.tableString;
  } else {
    ar >> header.path >> header.tableString;
  }
}

}  // namespace

bool isClassicKindWord(DWORD word) {
  return std::find(std::begin(kClassicKindWords), std::end(kClassicKindWords), word) !=
         std::end(kClassicKindWords);
}

namespace {

// The first 32-bit word of a file; false when it cannot be opened or is shorter.
bool firstWord(LPCTSTR path, DWORD& word) {
  CFile file;
  // shareDenyNone lets detection run while another handle has the file open.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  BYTE bytes[4] = {};
  UINT got = 0;
  try {
    got = file.Read(bytes, sizeof bytes);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  if (got != sizeof bytes) return false;
  // Assembled from the bytes low first, so the result does not depend on the host's byte order.
  word = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
         static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24;
  return true;
}

}  // namespace

DWORD detectTableFormat(LPCTSTR path) {
  // A missing file is reported before any open is tried.
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return kDatMissing;
  DWORD word = 0;
  if (!firstWord(path, word)) return kDatUnknown;
  if (word == kQvMagic) return kDatQv;
  return isClassicKindWord(word) ? kDatClassic : kDatUnknown;
}

BOOL isNewDataFormat(LPCTSTR path) {
  // A missing file counts as the new format (TRUE); a file that cannot be opened or is shorter
  // than 4 bytes gives FALSE.
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return TRUE;
  DWORD word = 0;
  return firstWord(path, word) && word == kQvMagic;
}

void serializeQvFraming(CArchive& ar, TableFileHeader& header, CObject* headerObject) {
  // Item order: magic, signature, tag, kind, minor version, two reserved words, next primary key,
  // the two halves of lastWrite, the strings and the tail; files already written depend on this
  // order.
  DWORD magic = kQvMagic;
  serializeWord(ar, magic);
  if (ar.IsLoading() && magic != kQvMagic) badSchema();
  serializeSignature(ar, kQvSignature);
  if (ar.IsStoring()) {
    ar.Write(kFormatTag, 4);
  } else {
    char tag[4];
    if (ar.Read(tag, 4) != 4) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  serializeKind(ar, header.kind);
  serializeWord(ar, header.minorVersion);
  skipWords(ar, 2);
  serializeWord(ar, header.nextPrimaryKey);
  serializeWord(ar, header.lastWrite.dwLowDateTime);
  serializeWord(ar, header.lastWrite.dwHighDateTime);
  serializeStrings(ar, header);
  serializeTail(ar, header, headerObject);
}

void serializeCobbinFraming(CArchive& ar, TableFileHeader& header, CObject* headerObject) {
  // The Cobbin layout has no format tag, minor version, reserved words, next key or write time.
  DWORD tag = kCobbinTag;
  serializeWord(ar, tag);
  if (ar.IsLoading() && tag != kCobbinTag) badSchema();
  serializeSignature(ar, kCobbinSignature);
  serializeKind(ar, header.kind);
  serializeStrings(ar, header);
  serializeTail(ar, header, headerObject);
}

int saveThroughArchive(LPCTSTR path, const std::function<void(CArchive&)>& write) {
  const FileSave::Result saved = FileSave::Save(path, "tbl", [&](CFile& file) {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    write(ar);
    // Closing inside the callback flushes the archive buffer into the file before FileSave goes
    // on.
    ar.Close();
  });
  switch (saved.failed) {
    case FileSave::stepNone:
      return 0;
    case FileSave::stepTemporary:
      // A failure on the temporary file keeps badPath but reports every other cause as
      // accessDenied.
      return saved.cause == CFileException::badPath ? CFileException::badPath : CFileException::accessDenied;
    case FileSave::stepWrite:
      return saved.cause;
    case FileSave::stepReplace:
      // A replace failure, like any other step value, falls through to diskFull.
      break;
  }
  return CFileException::diskFull;
}

int loadThroughArchive(LPCTSTR path, const std::function<void(CArchive&)>& read) {
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return QV_FILE_MISSING;
  CFile file;
  CFileException error;
  // shareDenyWrite stops other writers while the file is read.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) return error.m_cause;
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    read(ar);
    ar.Close();
  } catch (CException* e) {
    // Every exception, whether badSchema from the framing or endOfFile from short data, becomes
    // QV_BAD_FILE, and its cause is dropped.
    e->Delete();
    return QV_BAD_FILE;
  }
  return 0;
}

BOOL generateBackupName(LPCTSTR path, CString& backup) {
  char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(path, drive, dir, name, ext);
  CString pattern;
  pattern.Format("%s%s%s.???%s", drive, dir, name, ext);
  int largest = 0;
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile(pattern, &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      char foundName[_MAX_FNAME];
      _splitpath(found.cFileName, nullptr, nullptr, foundName, nullptr);
      const std::string stem = foundName;
      // A stem shorter than three characters is passed to atoi whole.
      const std::string digits = stem.size() >= 3 ? stem.substr(stem.size() - 3) : stem;
      largest = std::max(largest, std::atoi(digits.c_str()));
    } while (FindNextFile(find, &found));
    FindClose(find);
  }
  backup.Format("%s%s%s.%03d%s", drive, dir, name, largest + 1, ext);
  return TRUE;
}

CString tableNameForLog(DWORD kind) {
  switch (kind) {
    case kKindMemo:
      return "Jotter";
    case kKindAddress:
      return "Address";
    case kKindDateBook:
      return "Agendo";
    case kKindToDo:
      return "ToDo";
    default: {
      CString name;
      // Kinds without a name are shown in hex, so a kind of 0x1234 logs as "0x1234".
      name.Format("0x%x", kind);
      return name;
    }
  }
}

void logLoadTime(DWORD kind, std::chrono::steady_clock::time_point start) {
  // The setting is read on each call; an absent key or 0 turns the log off.
  if (GetPrivateProfileInt("QvTables", "LogLoadTime", 0, "C:\\Tuvo\\QvPrefs.ini") == 0) return;
  const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  CString message;
  message.Format("%s Load time = %f seconds.\n", static_cast<LPCTSTR>(tableNameForLog(kind)),
                 static_cast<double>(seconds));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString stamp;
  // The stamp is month/day/year followed by the time.
  stamp.Format("%02d/%02d/%04d %02d:%02d:%02d", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute,
               now.wSecond);
  CStdioFile log;
  // modeCreate with modeNoTruncate creates the log when missing and keeps its content otherwise;
  // if it cannot be opened, nothing is logged.
  if (!log.Open("C:\\Tuvo\\QvTiming.log", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite))
    return;
  try {
    log.SeekToEnd();
    CString line;
    line.Format("%s - %s", static_cast<LPCTSTR>(stamp), static_cast<LPCTSTR>(message));
    log.WriteString(line);
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace skarn::rectables
