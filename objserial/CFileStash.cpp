/*
 * Writes one object to a file through the root factory and reads back the first object that such a
 * file holds.
 */
#include "objserial/CFileStash.h"

#include "objmodel/CGuidRecipe.h"
#include "objmodel/CManufacturableArray.h"
#include "objserial/CManufacturableSerializer.h"
#include "objserial/CManufacturableUnserializer.h"
#include "serial/CFileSerializer.h"

bool CFileStash::Stash(IManufacturable* item) {
  if (!item) return false;
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CFileSerializer> file(new CFileSerializer(path));
  SmartPtr<CManufacturableSerializer> writer(new CManufacturableSerializer(file.get(), root.get()));
  // OnItem runs even if OnBegin failed. OnEnd runs only when both succeeded; otherwise OnCancel is
  // called, its result is ignored and the stash reports false.
  bool begun = writer->OnBegin();
  bool written = writer->OnItem(item);
  // A stream that could not be written completely is given up: the old file stays.
  bool ended = begun && written ? writer->OnEnd() : (writer->OnCancel(), false);
  return begun && written && ended;
}

SmartPtr<IManufacturable> CFileStash::Unstash() {
  SmartPtr<CManufacturableArraySink> sink(new CManufacturableArraySink);
  SmartPtr<IFactory> root = CRootIdFactory::GetRootFactory();
  SmartPtr<CManufacturableUnserializer> objects(new CManufacturableUnserializer(sink.get(), root.get()));
  // The file unserializer feeds the object unserializer, which collects finished objects in the
  // array sink.
  SmartPtr<CFileUnserializer> file(new CFileUnserializer(objects.get()));
  file->Unserialize(path);
  // Only the first object is returned, and null when the sink received none.
  return sink->GetSize() > 0 ? sink->GetItem(0) : nullptr;
}
