/*
 * Keeps a set of pixels as horizontal bands sorted by y, each band holding sorted x spans, with
 * every band and span half-open. Queries find a row's band by binary search, and bounds reads only
 * the band and span ends. combined is the one builder for boolean operations: it cuts the plane at
 * every band edge of both operands, combines the span lists strip by strip, and merges
 * neighbouring strips whose spans match. intersects, combine, add, subtract and intersect all go
 * through combined.
 */
#include "platform/ui/Region.h"

#include <algorithm>

namespace skarn {

Region::Region(const RECT& r) {
  // A rectangle with zero or negative width or height gives an empty region, so no band ever holds
  // an empty span.
  if (r.left < r.right && r.top < r.bottom) m_bands.push_back({r.top, r.bottom, {{r.left, r.right}}});
}

RECT Region::bounds() const {
  if (m_bands.empty()) return {0, 0, 0, 0};
  // Top and bottom come from the first and last bands because bands are sorted by y, and left and
  // right come from each band's first and last span.
  RECT r{INT32_MAX, m_bands.front().y0, INT32_MIN, m_bands.back().y1};
  for (const Band& b : m_bands) {
    r.left = std::min<LONG>(r.left, b.spans.front().x0);
    r.right = std::max<LONG>(r.right, b.spans.back().x1);
  }
  return r;
}

const std::vector<Region::Span>* Region::spansAt(int y) const {
  // This finds the first band whose bottom lies below y. With bands [0,10) and [20,30), y = 10
  // lands on [20,30), and the y0 test then returns null because bottoms are exclusive.
  auto it =
      std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.y1; });
  if (it == m_bands.end() || y < it->y0) return nullptr;
  return &it->spans;
}

bool Region::contains(int x, int y) const {
  const std::vector<Span>* spans = spansAt(y);
  if (!spans) return false;
  for (const Span& s : *spans)
    if (x >= s.x0 && x < s.x1) return true;
  return false;
}

bool Region::intersects(const RECT& rect) const {
  // The whole intersection is built only to test it for emptiness.
  return !combined(*this, Region(rect), Op::And).empty();
}

std::vector<RECT> Region::rects() const {
  std::vector<RECT> out;
  for (const Band& b : m_bands)
    for (const Span& s : b.spans) out.push_back({s.x0, b.y0, s.x1, b.y1});
  return out;
}

int Region::kind() const {
  if (m_bands.empty()) return 1;
  // A single band with a single span is exactly one rectangle.
  return (m_bands.size() == 1 && m_bands.front().spans.size() == 1) ? 2 : 3;
}

void Region::offset(int dx, int dy) {
  for (Band& b : m_bands) {
    b.y0 += dy;
    b.y1 += dy;
    for (Span& s : b.spans) {
      s.x0 += dx;
      s.x1 += dx;
    }
  }
}

void Region::combine(const Region& other, Op op) {
  *this = combined(*this, other, op);
}

std::vector<Region::Span> Region::combineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                                               Op op) {
  // Walk the sorted edges of both span lists, tracking whether we are inside each.
  std::vector<int> xs;
  for (const Span& s : a) xs.insert(xs.end(), {s.x0, s.x1});
  for (const Span& s : b) xs.insert(xs.end(), {s.x0, s.x1});
  // Sorting and deduplicating the edges of both lists makes each pair xs[i]..xs[i+1] an interval
  // where membership in a and in b cannot change, so testing its left edge stands for the whole
  // interval.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const std::vector<Span>& spans, int x) {
    for (const Span& s : spans)
      if (x >= s.x0 && x < s.x1) return true;
    return false;
  };
  std::vector<Span> out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = inside(a, xs[i]), ib = inside(b, xs[i]);
    bool keep = op == Op::And   ? (ia && ib)
                : op == Op::Or  ? (ia || ib)
                : op == Op::Xor ? (ia != ib)
                                : (ia && !ib);
    if (!keep) continue;
    // An interval that starts where the last kept one ends extends it, which keeps spans
    // non-touching. For Or with a = [0,5) and b = [5,10), the edges are 0, 5, 10, and the result
    // is the single span [0,10).
    if (!out.empty() && out.back().x1 == xs[i])
      out.back().x1 = xs[i + 1];
    else
      out.push_back({xs[i], xs[i + 1]});
  }
  return out;
}

Region Region::combined(const Region& a, const Region& b, Op op) {
  std::vector<int> ys;
  for (const Band& band : a.m_bands) ys.insert(ys.end(), {band.y0, band.y1});
  for (const Band& band : b.m_bands) ys.insert(ys.end(), {band.y0, band.y1});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Rows that one operand does not cover are combined against this empty list.
  static const std::vector<Span> none;
  Region out;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    // No band edge of either region falls strictly inside [ys[i], ys[i+1]), so the spans at ys[i]
    // hold for the whole strip.
    const std::vector<Span>* sa = a.spansAt(ys[i]);
    const std::vector<Span>* sb = b.spansAt(ys[i]);
    std::vector<Span> spans = combineSpans(sa ? *sa : none, sb ? *sb : none, op);
    // Empty strips are dropped, so empty() can rely on there being no bands at all.
    if (spans.empty()) continue;
    // A strip with the same spans as the band directly above it widens that band, which keeps the
    // form canonical.
    if (!out.m_bands.empty() && out.m_bands.back().y1 == ys[i] && out.m_bands.back().spans == spans)
      out.m_bands.back().y1 = ys[i + 1];
    else
      out.m_bands.push_back({ys[i], ys[i + 1], std::move(spans)});
  }
  return out;
}

}  // namespace skarn
