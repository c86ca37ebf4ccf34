// The display's keys as the window layer's virtual keys.
#pragma once

#include <SDL.h>

namespace skarn {

// The virtual key of a display key; 0 for a key that has none. A letter's key is the letter the
// keyboard layout puts on it. The keypad's keys are digits while Num Lock is on, and Home, End,
// the arrows and the page keys while it is off (Shift turns that round).
int virtualKeyFor(const SDL_Keysym& key);
// A key that types a character (a letter, a digit, a punctuation key, the space bar, a keypad digit
// or operator): which character, the keyboard layout says.
bool typesCharacter(int vk);
// Shift, Control, Alt or Caps Lock.
bool isModifier(int vk);

}  // namespace skarn
