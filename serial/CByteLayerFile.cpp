/*
 * Buffers the byte layer over a Windows file. Reading fills a 16,384-byte block whenever the last
 * one is used up; a missing file leaves no file object, so the stream is simply empty. Writing
 * gathers 4,096 bytes at a time into a temporary file in the target's folder; the first successful
 * Flush closes it and renames it over the target, and each later buffer reopens the target and
 * appends. The flags failed, committed and abandoned are shared by all write methods and decide
 * what the destructor still does.
 */
#include "serial/CByteLayerFile.h"

#include <algorithm>
#include <cstring>

#include "platform/base/CFile.h"
#include "platform/base/Files.h"
#include "platform/base/LastError.h"

namespace {

// The folder part of a path: the text before its last separator ("" when there is none).
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

// --- Reading

CByteLayerFileRead::CByteLayerFileRead(const std::string& path) : file(std::make_unique<CFile>()) {
  CFileException error;
  if (file->Open(path.c_str(), CFile::modeRead, &error)) return;
  file.reset();
  // Only a not-found cause is swallowed; file is already null, so HasMoreBytesBL answers false at
  // once.
  if (error.m_cause == CFileException::fileNotFound) return;  // reads as an empty stream
  AfxThrowFileException(error.m_cause, error.m_lOsError, path.c_str());
}

CByteLayerFileRead::~CByteLayerFileRead() {
  if (file) file->Abort();
}

bool CByteLayerFileRead::HasMoreBytesBL() {
  // A new block is read only once the old one is used up; a Read returning 0 leaves valid at 0, so
  // the answer is false.
  if (position >= valid) {
    position = 0;
    valid = file ? static_cast<int>(file->Read(buffer, kBufferSize)) : 0;
  }
  return position < valid;
}

size_t CByteLayerFileRead::GetBytesBL(byte* out, size_t max) {
  if (!HasMoreBytesBL()) return 0;
  // Never more than the block still holds: with valid 16384, position 16300 and max 100, 84 bytes
  // are copied and the caller asks again for the rest.
  const size_t n = std::min(max, static_cast<size_t>(valid - position));
  std::memcpy(out, buffer + position, n);
  position += static_cast<int>(n);
  return n;
}

// --- Writing

CByteLayerFileWrite::CByteLayerFileWrite(const std::string& path)
    : file(std::make_unique<CFile>()), target(path) {
  if (openTemporary()) return;
  // The last folder is missing: create it (one level) and try once more.
  const std::string folder = FolderOf(path);
  // openTemporary reports a failed open as access denied, so only a failed temporary-name request
  // in a missing folder reaches this retry.
  if (GetLastError() == ERROR_PATH_NOT_FOUND && !folder.empty() &&
      CreateDirectoryA(folder.c_str(), nullptr) && openTemporary())
    return;
  failed = true;
}

CByteLayerFileWrite::~CByteLayerFileWrite() {
  if (!failed && !abandoned) Flush();
  // A committed temporary file has already become the target, so it is deleted only when no rename
  // happened.
  if (!committed) discard();
  file->Abort();
}

bool CByteLayerFileWrite::openTemporary() {
  const std::string folder = FolderOf(target);
  char name[MAX_PATH];
  if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "skr", 0, name)) return false;
  CFileException error;
  if (!file->Open(name, CFile::modeCreate | CFile::modeWrite, &error)) {
    DeleteFileA(name);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  temporary = name;
  return true;
}

bool CByteLayerFileWrite::writeBuffer() {
  if (failed) return false;
  if (count == 0) return true;
  // After the rename the temporary handle is closed, so the bytes go to the reopened target
  // instead.
  if (committed && !reopenTarget()) return false;
  try {
    file->Write(buffer, count);
  } catch (CFileException* e) {
    e->Delete();
    failed = true;
  }
  // The buffer is emptied even on failure; failed then stops every later write.
  count = 0;
  return !failed;
}

bool CByteLayerFileWrite::Flush() {
  if (failed) return false;
  if (abandoned) return true;
  if (!writeBuffer()) return false;
  try {
    if (file->m_hFile != CFile::hFileNull) file->Flush();
  } catch (CFileException* e) {
    e->Delete();
    failed = true;
    return false;
  }
  // Only the first successful flush renames; later flushes have written straight into the target.
  return committed || commit();
}

// The complete temporary file takes the target's place in one rename.
bool CByteLayerFileWrite::commit() {
  try {
    file->Close();
  } catch (CFileException* e) {
    e->Delete();
    failed = true;
    return false;
  }
  if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failed = true;
    return false;
  }
  committed = true;
  return true;
}

// Bytes written after a flush go on at the end of the target.
bool CByteLayerFileWrite::reopenTarget() {
  // An open handle means an earlier buffer has already reopened the target.
  if (file->m_hFile != CFile::hFileNull) return true;
  CFileException error;
  if (!file->Open(target.c_str(), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate, &error)) {
    failed = true;
    return false;
  }
  try {
    file->SeekToEnd();
  } catch (CFileException* e) {
    e->Delete();
    failed = true;
  }
  return !failed;
}

void CByteLayerFileWrite::discard() {
  if (temporary.empty()) return;
  // The handle is let go before the temporary file is deleted.
  file->Abort();
  DeleteFileA(temporary.c_str());
}
