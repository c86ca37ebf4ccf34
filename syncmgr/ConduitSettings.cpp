/*
 * Keeps a conduit's two choices as decimal strings in the user store, one section per conduit. An
 * empty or unparsable value reads as no choice, which is how a cleared next action disappears.
 */
#include "syncmgr/ConduitSettings.h"

#include <charconv>
#include <cstring>

#include "outside/userstore/UserStore.h"

namespace skarn::syncmgr {

namespace {
constexpr const char* kNext = "NextAction";
constexpr const char* kDefault = "Action";
}  // namespace

ConduitSettings::ConduitSettings(DWORD userId, std::string conduit)
    : m_userId(userId), m_section(std::move(conduit)) {}

// Accepts only a whole unsigned decimal: "3" gives 3, while "", "3x", "-1", a value past DWORD's
// range or a failed store read give no value.
std::optional<DWORD> ConduitSettings::read(const char* key) const {
  char text[32] = {};
  if (UserStoreGetString(m_userId, m_section.c_str(), key, text, sizeof text, "") != 0) return std::nullopt;
  DWORD value = 0;
  const char* end = text + std::strlen(text);
  auto [at, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || at != end || at == text) return std::nullopt;
  return value;
}

std::optional<DWORD> ConduitSettings::next() const {
  return read(kNext);
}

std::optional<DWORD> ConduitSettings::byDefault() const {
  return read(kDefault);
}

DWORD ConduitSettings::current() const {
  // Both keys are read even when the next action is set, because value_or's argument is evaluated
  // first.
  return next().value_or(byDefault().value_or(0));
}

bool ConduitSettings::choose(DWORD type, bool asDefault) const {
  const std::string text = std::to_string(type);
  if (!asDefault) return UserStoreSetString(m_userId, m_section.c_str(), kNext, text.c_str()) == 0;
  return UserStoreSetString(m_userId, m_section.c_str(), kDefault, text.c_str()) == 0 && clearNext();
}

// Writes only when a next action is stored, so clearing an absent one succeeds without a write.
bool ConduitSettings::clearNext() const {
  return !next() || UserStoreSetString(m_userId, m_section.c_str(), kNext, "") == 0;
}

const char* actionName(DWORD type) {
  switch (type) {
    case 0:
    case 1:
      return "Synchronise the files";
    case 2:
      return "Handheld overwrites Desktop";
    case 3:
      return "Desktop overwrites handheld";
    default:
      return "Do nothing";
  }
}

}  // namespace skarn::syncmgr
