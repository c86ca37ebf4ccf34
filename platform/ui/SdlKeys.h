// The display's keys as the window layer's virtual keys.
#pragma once

#include <SDL.h>

namespace skarn {

// The virtual key of a display key; 0 for a key that has none.
int virtualKeyFor(SDL_Keycode k);
// Shift, Control, Alt or Caps Lock.
bool isModifier(int vk);

}  // namespace skarn
