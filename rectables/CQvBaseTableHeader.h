// Header objects stored inside a table file: two strings and two 32-bit values, and the address
// table's nine custom field labels with their dirty flags.
#pragma once

#include <array>

#include "platform/base/Base.h"

class CQvBaseTableHeader : public CObject {
  DECLARE_SERIAL(CQvBaseTableHeader)

 public:
  void Serialize(CArchive& ar) override;

  CString m_text1;
  CString m_text2;
  DWORD m_value1 = 0;
  DWORD m_value2 = 0;
};

class CQvAddressTableHeader : public CQvBaseTableHeader {
  DECLARE_SERIAL(CQvAddressTableHeader)

 public:
  static constexpr int kCustomLabels = 9;
  void Serialize(CArchive& ar) override;

  std::array<CString, kCustomLabels> m_customLabels;
  std::array<DWORD, kCustomLabels> m_customDirty{};
};
