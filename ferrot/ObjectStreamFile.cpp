/*
 * Keeps one manufacturable object in a file through a memory buffer. Load reads the whole file,
 * unserializes it with the start factory into an array sink and returns the first object. Save
 * serializes the item into memory and only then writes, so a failed serialization leaves the file
 * untouched.
 */
#include "ferrot/ObjectStreamFile.h"

#include <vector>

#include "objmodel/CManufacturableArray.h"
#include "objserial/CManufacturableSerializer.h"
#include "objserial/CManufacturableUnserializer.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/FileSave.h"
#include "serial/CStreamSerializer.h"
#include "serial/CStreamUnserializer.h"
#include "serial/MemoryByteLayer.h"

namespace skarn {

namespace {

class MemoryStreamSerializer : public CStreamSerializer {
 public:
  // The writer points at this object's own member, which is built before the body runs. The
  // serializer must therefore stay alive while Bytes() is in use.
  MemoryStreamSerializer() { SetWriter(&bytes); }
  const std::vector<unsigned char>& Bytes() const { return bytes.Bytes(); }

 private:
  MemoryByteLayerWrite bytes;
};

// The whole file; false when it does not exist.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  CFile file;
  CFileException error;
  // A missing file or a bad path means there is no file and gives false. Any other open failure is
  // thrown as a file exception with the original cause and OS error.
  if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error)) {
    if (error.m_cause == CFileException::fileNotFound || error.m_cause == CFileException::badPath)
      return false;
    AfxThrowFileException(error.m_cause, error.m_lOsError, path.c_str());
  }
  unsigned char buffer[16384];
  while (UINT n = file.Read(buffer, sizeof buffer)) bytes.insert(bytes.end(), buffer, buffer + n);
  file.Close();
  return true;
}

}  // namespace

SmartPtr<IManufacturable> ObjectStreamFile::Load(IFactory* start, const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, bytes)) return {};
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  SmartPtr<CManufacturableUnserializer> objects(new CManufacturableUnserializer(sink.get(), start));
  SmartPtr<CStreamUnserializer> reader(new CStreamUnserializer(objects.get()));
  MemoryByteLayerRead layer(bytes.data(), bytes.size());
  // An unreadable stream, or one that yields no object, gives null; objects after the first are
  // ignored.
  if (!reader->Unserialize(&layer) || sink->GetSize() == 0) return {};
  return sink->GetItem(0);
}

bool ObjectStreamFile::Save(IFactory* start, IManufacturable* item, const std::string& path) {
  if (!item) return false;
  SmartPtr<MemoryStreamSerializer> bytes(new MemoryStreamSerializer);
  SmartPtr<CManufacturableSerializer> serializer(new CManufacturableSerializer(bytes.get(), start));
  bool written = serializer->OnBegin() && serializer->OnItem(item);
  // OnCancel runs only when OnBegin or OnItem fails, and the result stays false either way.
  written = written ? serializer->OnEnd() : (serializer->OnCancel(), false);
  if (!written) return false;
  const std::vector<unsigned char>& data = bytes->Bytes();
  return FileSave::Save(path.c_str(), "obs", data.data(), data.size()) != FALSE;
}

}  // namespace skarn
