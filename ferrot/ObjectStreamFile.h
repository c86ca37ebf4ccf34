// One object kept in a file as an object stream: the item with every object it refers to,
// defined at first use; the chains of factories end at the starting factory given.
#pragma once

#include <string>

#include "objmodel/IManufacturable.h"

namespace skarn {

class ObjectStreamFile {
 public:
  // The first object of the file; null when the file is missing (it is not created), empty, cut or
  // damaged. A file that exists but cannot be opened raises the class library's file error.
  static SmartPtr<IManufacturable> Load(IFactory* start, const std::string& path);
  // Writes the whole stream, then replaces the file in one step; false (and the old file left
  // as it was) when the object cannot be written completely or the file cannot be replaced.
  static bool Save(IFactory* start, IManufacturable* item, const std::string& path);
};

}  // namespace skarn
