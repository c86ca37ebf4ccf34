// The byte layer over a file, buffered: reads in blocks of 16,384 bytes, writes in blocks of
// 4,096 bytes. Paths are in Windows form.
//
// Reading never creates a file: a missing file reads as an empty stream. Any other open error
// raises CFileException from the constructor; a read error raises it from HasMoreBytesBL.
//
// Writing never destroys the old file: the bytes go to a temporary file beside the target,
// which replaces the target when the layer is flushed (and when it is destroyed without having
// been abandoned). A file that could not be opened, a failed write, flush or replace make every
// later call answer false.
#pragma once

#include <memory>
#include <string>

#include "serial/CByteLayer.h"

class CFile;

class CByteLayerFileRead final : public CByteLayerRead {
 public:
  explicit CByteLayerFileRead(const std::string& path);
  ~CByteLayerFileRead() override;
  CByteLayerFileRead(const CByteLayerFileRead&) = delete;
  CByteLayerFileRead& operator=(const CByteLayerFileRead&) = delete;

  bool HasMoreBytesBL() override;
  byte GetNextByteBL() override { return buffer[position++]; }
  size_t GetBytesBL(byte* out, size_t max) override;

 private:
  static constexpr int kBufferSize = 16384;

  std::unique_ptr<CFile> file;  // null when the file does not exist
  byte buffer[kBufferSize];
  int valid = 0;
  int position = 0;
};

class CByteLayerFileWrite final : public CByteLayerWrite {
 public:
  // A missing last folder of the path is created (one level only).
  explicit CByteLayerFileWrite(const std::string& path);
  ~CByteLayerFileWrite() override;
  CByteLayerFileWrite(const CByteLayerFileWrite&) = delete;
  CByteLayerFileWrite& operator=(const CByteLayerFileWrite&) = delete;

  bool PutNextByte(byte b) override {
    if (failed) return false;
    if (count == kBufferSize && !writeBuffer()) return false;
    buffer[count++] = b;
    return true;
  }
  // Writes the buffer, flushes the file to disk and puts it in the target's place.
  bool Flush() override;

  // The stream was given up: the target keeps its old content.
  void Abandon() { abandoned = true; }
  bool Failed() const { return failed; }

 private:
  static constexpr unsigned int kBufferSize = 4096;

  bool openTemporary();
  bool writeBuffer();
  bool commit();
  bool reopenTarget();
  void discard();

  std::unique_ptr<CFile> file;
  byte buffer[kBufferSize];
  unsigned int count = 0;
  std::string target;
  std::string temporary;
  bool failed = false;
  bool committed = false;
  bool abandoned = false;
};
