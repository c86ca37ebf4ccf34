/*
 * Gives a text's pixel width: width copies the process-wide measurer under a mutex and calls it.
 * When none is set, it uses GetTextExtentPoint32 on the DC, or kDefaultCharacterWidth per UTF-8
 * character when there is no DC or that call fails.
 */
#include "outside/tuvoutility/TextMeasure.h"

#include <mutex>

#include "platform/base/Utf.h"
#include "platform/ui/WinGdi.h"

namespace skarn {

namespace {

struct State {
  std::mutex lock;
  TextMeasure::Measurer measurer;
};

State& state() {
  static State instance;
  return instance;
}

int characterWidth(std::string_view text) {
  int characters = 0;
  for (size_t pos = 0; pos < text.size(); pos += Utf::sequenceLength(text, pos)) ++characters;
  return characters * TextMeasure::kDefaultCharacterWidth;
}

int measuredWidth(HDC dc, std::string_view text) {
  SIZE size{};
  if (dc && GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size)) return size.cx;
  return characterWidth(text);
}

}  // namespace

void TextMeasure::setMeasurer(Measurer measurer) {
  std::lock_guard guard(state().lock);
  state().measurer = std::move(measurer);
}

int TextMeasure::width(HDC dc, std::string_view text) {
  Measurer measurer;
  {
    std::lock_guard guard(state().lock);
    // The measurer is called after the lock is released, so it may itself call setMeasurer.
    measurer = state().measurer;
  }
  return measurer ? measurer(dc, text) : measuredWidth(dc, text);
}

}  // namespace skarn
