#include "outside/tuvoui/ControlTheme.h"

#include "outside/tuvoui/ThemeFunctions.h"

namespace skarn::tuvoui {

namespace {

enum class Part { fill, line, text, accent };

// The theme element and which of its four colours stands for each control colour.
struct Source {
  int element;
  Part part;
};

constexpr Source sourceOf(ControlColor which) {
  switch (which) {
    case ControlColor::Window:
      return {21, Part::fill};  // pane surface
    case ControlColor::WindowText:
      return {23, Part::text};  // item text
    case ControlColor::Highlight:
      return {27, Part::fill};  // highlighted item
    case ControlColor::HighlightText:
      return {27, Part::text};
    case ControlColor::InactiveHighlight:
      return {40, Part::fill};  // band
    case ControlColor::GrayText:
      return {13, Part::line};
    case ControlColor::Face:
      return {13, Part::fill};  // 3-D surfaces
    case ControlColor::Shadow:
      return {13, Part::line};
    case ControlColor::Light:
      return {13, Part::accent};
    case ControlColor::Mask:
      return {41, Part::line};
    case ControlColor::Event:
      return {28, Part::line};  // a red that stands out on every day, the selected one too
    case ControlColor::Today:
      return {57, Part::text};
  }
  return {21, Part::fill};
}

}  // namespace

COLORREF controlColor(ControlColor which) {
  const Source source = sourceOf(which);
  COLORREF colours[4]{};
  GetUiColor(source.element, &colours[0], &colours[1], &colours[2], &colours[3]);
  return colours[static_cast<int>(source.part)];
}

CFont* controlFont() {
  return CFont::FromHandle(GetUiFont());
}
CFont* controlBoldFont() {
  return CFont::FromHandle(TuvoGetLabelFont());
}

}  // namespace skarn::tuvoui
