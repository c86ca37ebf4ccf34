// What a desktop user chose in a conduit's settings dialog, kept in the user store: the action of
// the next synchronisation only, and the default action of every other one (section: the
// conduit's base name, e.g. "NoteCond"; keys "NextAction" and "Action", the synchronisation type
// in decimal, empty when none).
#pragma once

#include <optional>
#include <string>

#include "platform/base/WinTypes.h"

namespace skarn::syncmgr {

class ConduitSettings {
 public:
  ConduitSettings(DWORD userId, std::string conduit);

  std::optional<DWORD> next() const;
  std::optional<DWORD> byDefault() const;
  // The type the next run takes: the next action, else the default, else a fast synchronisation.
  DWORD current() const;

  // Keeps a choice of the dialog: the default (the next action is then cleared) or the next
  // action only. False when the user store could not be written.
  bool choose(DWORD type, bool asDefault) const;
  // Clears the next action once a run took it.
  bool clearNext() const;

 private:
  std::optional<DWORD> read(const char* key) const;

  DWORD m_userId;
  std::string m_section;
};

// The dialog's name of an action ("Synchronise the files", "Do nothing", ...).
const char* actionName(DWORD type);

}  // namespace skarn::syncmgr
