#include "outside/tuvoutility/TextMeasure.h"

#include <mutex>

#include "platform/base/Utf.h"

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

int defaultWidth(std::string_view text) {
  int characters = 0;
  for (size_t pos = 0; pos < text.size(); pos += Utf::sequenceLength(text, pos)) ++characters;
  return characters * TextMeasure::kDefaultCharacterWidth;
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
    measurer = state().measurer;
  }
  return measurer ? measurer(dc, text) : defaultWidth(text);
}

}  // namespace skarn
