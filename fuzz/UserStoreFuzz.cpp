// Parses arbitrary text as the user store's list ("users.txt"): it is refused as damaged with a
// reason or, once accepted, its written form must parse again to the same text; a user added to
// it gets an id no user has, never a profile's, and the list still reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "outside/userstore/UserDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  skarn::UserDatabase db("/nonexistent/users.txt");
  if (!db.parse(text)) {
    if (db.problem().empty()) std::abort();
    return 0;
  }
  std::string once = db.serialize();
  skarn::UserDatabase again("/nonexistent/users.txt");
  if (!again.parse(once) || again.serialize() != once) std::abort();
  for (const char* name : {"Fuzz User", "Fuzz User 2"}) {
    if (db.findByName(name)) continue;
    size_t before = db.users().size();
    skarn::UserRecord* user = db.add(name);
    if (!user) continue;  // no id left
    uint32_t id = user->id;
    if (id < skarn::UserDatabase::kFirstUserId || db.users().size() != before + 1) std::abort();
    for (size_t i = 0; i < before; ++i)
      if (db.users()[i].id == id) std::abort();
    skarn::UserDatabase added("/nonexistent/users.txt");
    if (!added.parse(db.serialize())) std::abort();
  }
  return 0;
}
