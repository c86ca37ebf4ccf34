// What the process's environment must be as SDL starts: whether there is a session bus for its
// input-method set-up to find, and a locale whose characters the input method can compose in.
#pragma once

namespace skarn {

class SdlStartEnvironment {
 public:
  // Whether the D-Bus library finds a session bus without launching one.
  static bool sessionBusToFind();
  // Makes the characters' part of the locale UTF-8 when the person's is not.
  static void composeInUtf8();
};

}  // namespace skarn
