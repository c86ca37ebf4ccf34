// A set of pixels made of rectangles, kept in a canonical banded form: horizontal bands sorted by
// y, each holding sorted, disjoint, non-touching x spans; equal neighbouring bands are merged. Two
// regions holding the same pixels therefore compare equal. Used for update regions and clipping.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

namespace skarn {

class Region {
 public:
  enum class Op { And, Or, Xor, Diff };

  Region() = default;
  explicit Region(const RECT& rect);

  bool empty() const { return m_bands.empty(); }
  RECT bounds() const;
  bool contains(int x, int y) const;
  bool intersects(const RECT& rect) const;
  std::vector<RECT> rects() const;
  // Complexity as GDI reports it: NULLREGION (1), SIMPLEREGION (2) or COMPLEXREGION (3).
  int kind() const;

  void offset(int dx, int dy);
  void combine(const Region& other, Op op);
  void add(const RECT& rect) { combine(Region(rect), Op::Or); }
  void subtract(const RECT& rect) { combine(Region(rect), Op::Diff); }
  void intersect(const RECT& rect) { combine(Region(rect), Op::And); }
  void clear() { m_bands.clear(); }

  static Region combined(const Region& a, const Region& b, Op op);
  bool operator==(const Region& other) const = default;

 private:
  struct Span {
    int x0;
    int x1;
    bool operator==(const Span&) const = default;
  };
  struct Band {
    int y0;
    int y1;
    std::vector<Span> spans;
    bool operator==(const Band&) const = default;
  };
  static std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Op op);
  const std::vector<Span>* spansAt(int y) const;

  std::vector<Band> m_bands;
};

}  // namespace skarn
