/*
 * Turns the display's key symbols into the window layer's virtual keys and sorts those keys into
 * ones that type a character and modifiers. virtualKeyFor tries the keypad's navigation meaning
 * first, then contiguous ranges (letters, digits, function keys, keypad digits), then a switch; a
 * key matched nowhere gives 0. typesCharacter and isModifier take its result.
 */
#include "platform/ui/SdlKeys.h"

#include "platform/ui/WinUserConstants.h"

namespace skarn {

namespace {

// The keypad's keys while Num Lock is off, as the keys they stand for; 0 for others.
int keypadNavigationKey(SDL_Keycode k) {
  // Keypad 5 becomes VK_CLEAR; any key not on the keypad gives 0, which makes virtualKeyFor go on
  // to its other checks.
  switch (k) {
    case SDLK_KP_7:
      return VK_HOME;
    case SDLK_KP_8:
      return VK_UP;
    case SDLK_KP_9:
      return VK_PRIOR;
    case SDLK_KP_4:
      return VK_LEFT;
    case SDLK_KP_5:
      return VK_CLEAR;
    case SDLK_KP_6:
      return VK_RIGHT;
    case SDLK_KP_1:
      return VK_END;
    case SDLK_KP_2:
      return VK_DOWN;
    case SDLK_KP_3:
      return VK_NEXT;
    case SDLK_KP_0:
      return VK_INSERT;
    case SDLK_KP_PERIOD:
      return VK_DELETE;
    default:
      return 0;
  }
}

}  // namespace

int virtualKeyFor(const SDL_Keysym& key) {
  const SDL_Keycode k = key.sym;
  // Shift turns Num Lock round for the keypad, as the keyboard layout does.
  if (!(key.mod & KMOD_NUM) == !(key.mod & KMOD_SHIFT))
    if (int navigation = keypadNavigationKey(k)) return navigation;
  // Reached when Num Lock and Shift differ, or the key has no navigation meaning: Num Lock on
  // without Shift gives keypad 8 as VK_NUMPAD8, with Shift as VK_UP. Letter symbols are lowercase
  // ASCII, so SDLK_c gives 'C'.
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  // Only F1 to F12 are mapped; F13 and above give 0.
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  // Keypad 7 gives VK_NUMPAD0 + 1 + 6, VK_NUMPAD7; keypad 0 lies outside this range and the switch
  // takes it.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
  switch (k) {
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    case SDLK_SEMICOLON:
      return VK_OEM_1;
    case SDLK_EQUALS:
      return VK_OEM_PLUS;
    case SDLK_COMMA:
      return VK_OEM_COMMA;
    case SDLK_MINUS:
      return VK_OEM_MINUS;
    case SDLK_PERIOD:
      return VK_OEM_PERIOD;
    case SDLK_SLASH:
      return VK_OEM_2;
    case SDLK_BACKQUOTE:
      return VK_OEM_3;
    case SDLK_LEFTBRACKET:
      return VK_OEM_4;
    case SDLK_BACKSLASH:
      return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
      return VK_OEM_6;
    case SDLK_QUOTE:
      return VK_OEM_7;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    // Only while keypad navigation is off; otherwise this key was already VK_DELETE.
    case SDLK_KP_PERIOD:
      return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

bool typesCharacter(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE) return true;
  // Relies on the keypad codes from VK_NUMPAD0 to VK_DIVIDE being contiguous.
  if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) return true;  // digits and operators
  // The first range also takes the plus, comma, minus and period keys between VK_OEM_1 and
  // VK_OEM_3.
  return (vk >= VK_OEM_1 && vk <= VK_OEM_3) || (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

bool isModifier(int vk) {
  // Caps Lock counts with the held modifiers.
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL;
}

}  // namespace skarn
