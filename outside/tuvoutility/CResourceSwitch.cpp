/*
 * Saves the current resource module, switches only to a non-null one, and restores the saved
 * module when destroyed.
 */
#include "outside/tuvoutility/CResourceSwitch.h"

#include "platform/base/Resources.h"

CResourceSwitch::CResourceSwitch(HINSTANCE module) : m_previous(skarn::Resources::current()) {
  if (module != nullptr) skarn::Resources::setCurrent(module);
}

CResourceSwitch::~CResourceSwitch() {
  skarn::Resources::setCurrent(m_previous);
}
