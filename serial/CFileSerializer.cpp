/*
 * Binds the stream serialiser to a file writer it owns; a cancel abandons the writer so the file
 * stays unchanged, and reading turns a thrown file error into the target's cancel.
 */
#include "serial/CFileSerializer.h"

#include "platform/base/CFileException.h"

CFileSerializer::CFileSerializer(const std::string& path) : writer(path) {
  SetWriter(&writer);
}

bool CFileSerializer::OnCancel() {
  writer.Abandon();
  return CStreamSerializer::OnCancel();
}

bool CFileUnserializer::Unserialize(const std::string& path) {
  CByteLayerFileRead reader(path);
  try {
    return Unserialize(&reader);
  } catch (CFileException* e) {
    e->Delete();
    GetTarget()->OnCancel();
    return false;
  }
}
