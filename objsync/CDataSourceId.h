// Names a data source of the sync library by a pair of unsigned numbers; ordered by the high part
// first.
#pragma once

class CDataSourceId {
 public:
  CDataSourceId() = default;
  CDataSourceId(unsigned int lo, unsigned int hi) : lo(lo), hi(hi) {}

  unsigned int GetLo() const { return lo; }
  unsigned int GetHi() const { return hi; }

  bool operator==(const CDataSourceId& other) const { return lo == other.lo && hi == other.hi; }
  bool operator!=(const CDataSourceId& other) const { return !(*this == other); }
  bool operator<(const CDataSourceId& other) const {
    return hi < other.hi || (hi == other.hi && lo < other.lo);
  }

 private:
  unsigned int lo = 0;
  unsigned int hi = 0;
};
