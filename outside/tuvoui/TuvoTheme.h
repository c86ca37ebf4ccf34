// The colour theme of the desktop's user interface: the colours of each interface element, the fill
// of each element, the interface fonts and a few named items (pictures). A built-in default theme is
// always there; a scheme file and a theme file (README: theme files) change parts of it. A file
// that is missing or damaged leaves the default theme in force.
//
// One theme per process, used on the UI thread only.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "platform/base/Base.h"

namespace skarn::tuvoui {

// The four colours of an element: its fill (light), its line (dark), its text and its accent.
struct ElementColors {
  COLORREF fill = RGB(255, 255, 255);
  COLORREF line = RGB(208, 213, 219);
  COLORREF text = RGB(31, 41, 51);
  COLORREF accent = RGB(47, 111, 222);
};

// How an element is filled: kind 78 a plain fill (style 2 solid, style 6 solid with a line along its
// bottom) in colour1; kind 71 a gradient from colour1 to colour2 (style 0 top to bottom, style 1
// left to right).
struct FillDescriptor {
  int kind = 78;
  int style = 2;
  COLORREF colour1 = RGB(255, 255, 255);
  COLORREF colour2 = RGB(255, 255, 255);
};
constexpr int kFillPlain = 78;
constexpr int kFillGradient = 71;

class Theme {
 public:
  static Theme& instance();

  // Back to the built-in default theme (no scheme, no theme file).
  void reset();
  // Applies a scheme file (named "TuvoScheme.ini") or a theme file on top of the default theme (a
  // theme file also on top of the scheme). FALSE for a missing or damaged file, which leaves the
  // default theme (with the scheme, for a theme file).
  BOOL apply(const CString& path);
  // Reads a theme file's display name without applying it; FALSE when it is not a theme file.
  static BOOL readDisplayName(const CString& path, CString& name);
  static BOOL isSchemeFile(const CString& path);

  // The element's colours; FALSE for a code outside 0..99.
  BOOL colors(int element, ElementColors& out) const;
  FillDescriptor fill(int element) const;
  // The item `number` of the theme (11 the splash picture, 12 the About picture ...).
  std::optional<CString> item(int number) const;

  const CString& uiFaceName() const { return m_faceName; }
  int uiFontPoints() const { return m_fontPoints; }
  const CString& displayName() const { return m_displayName; }
  const CString& fileName() const { return m_fileName; }
  static CString defaultName() { return "Default"; }
  // Changes with every apply or reset (views poll it to notice a new theme).
  DWORD generation() const { return m_generation; }

 private:
  Theme();
  struct Layer {
    std::map<int, ElementColors> colors;
    std::map<int, FillDescriptor> fills;
    std::map<int, CString> items;
    CString faceName;
    int fontPoints = 0;
    CString displayName;
  };
  static std::optional<Layer> readFile(const CString& path);
  void rebuild();

  std::map<int, ElementColors> m_colors;
  std::map<int, FillDescriptor> m_fills;
  std::map<int, CString> m_items;
  CString m_faceName;
  int m_fontPoints = 8;
  CString m_displayName;
  CString m_fileName;
  std::optional<Layer> m_scheme;
  std::optional<Layer> m_theme;
  DWORD m_generation = 1;
};

// Parses "#RRGGBB"; nullopt for anything else.
std::optional<COLORREF> parseColour(const CString& text);

}  // namespace skarn::tuvoui
