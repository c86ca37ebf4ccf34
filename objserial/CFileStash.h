// Keeps one object in a file at a fixed path (Windows form) and gives it back later. The file
// is an object stream of one item with the root factory as number 1.
#pragma once

#include <string>

#include "objmodel/IManufacturableSink.h"

class CFileStash : public IManufacturableStash {
 public:
  explicit CFileStash(const std::string& path) : path(path) {}
  // True when the object was written completely and the file replaced; a failed stash leaves
  // the file as it was. Needs an object.
  bool Stash(IManufacturable* item) override;
  // The first object of the file; null for a missing or empty file. A file that cannot be
  // opened raises CFileException.
  SmartPtr<IManufacturable> Unstash() override;

 private:
  std::string path;
};
