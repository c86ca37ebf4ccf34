// What text the device contexts draw, for tests that check a drawing by its words: while a
// recording runs, every run of text that reaches a display surface (or a printed page) is kept
// with the part of its box that is not clipped away. Runs wholly clipped away are not kept.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/WinGdi.h"

namespace skarn {

class TextRecorder {
 public:
  struct Run {
    std::string text;
    RECT box;  // in the coordinates of the surface drawn on, clipped
  };

  // Starts a recording (dropping what an earlier one kept).
  static void start();
  // Ends the recording; what it kept, in drawing order.
  static std::vector<Run> stop();
  static bool recording();
  static void add(std::string text, const RECT& box);
};

}  // namespace skarn
