// The stream serialisers over a file path (Windows form).
#pragma once

#include <string>

#include "serial/CByteLayerFile.h"
#include "serial/CStreamSerializer.h"
#include "serial/CStreamUnserializer.h"

class CFileSerializer : public CStreamSerializer {
 public:
  // The stream replaces the file's content when it ends (OnEnd or Flush).
  explicit CFileSerializer(const std::string& path);
  // A cancelled stream leaves the file as it was.
  bool OnCancel() override;

 private:
  CByteLayerFileWrite writer;
};

class CFileUnserializer : public CStreamUnserializer {
 public:
  explicit CFileUnserializer(ISerial* target) : CStreamUnserializer(target) {}
  bool Unserialize(CByteLayerRead* reader) override { return CStreamUnserializer::Unserialize(reader); }
  // A file that cannot be opened raises CFileException before any event; a missing file is an
  // empty stream; a read error ends the stream with OnCancel and false.
  virtual bool Unserialize(const std::string& path);
};
