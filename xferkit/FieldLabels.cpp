/*
 * Gives an import engine's fields new labels: phone and custom labels from a resource string and
 * the address table, and city, state and zip labels chosen by the user's locale country. Every
 * change goes through setLabel, which leaves a field alone when the new label is empty or the
 * index has no field.
 */
#include "xferkit/FieldLabels.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "xferkit/CGetImportFields.h"
#include "xferkit/XferKitModule.h"

namespace skarn::xferkit {

namespace {

constexpr UINT kPhoneLabels = 4060;
constexpr int kFirstPhoneField = 4;
constexpr int kFirstCustomField = 14;
constexpr int kCityField = 10;

// Splits at each '\n' and keeps empty pieces, so "a\n" gives "a" and "".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

void setLabel(CGetImportFields& engine, int index, const std::string& label) {
  if (ImportFlds* field = engine.GetField(index); field && !label.empty()) field->m_label = label.c_str();
}

// The locale's country number, or 0 when the lookup fails, which matches no table entry.
int userCountry() {
  char code[16] = {};
  if (::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, code, sizeof code) <= 0) return 0;
  return std::atoi(code);
}

}  // namespace

void RelabelFromClassicTable(CGetImportFields& engine, CAddressTable& table) {
  const std::vector<std::string> phones = lines(loadString(kPhoneLabels).str());
  for (int n = 0; n < 5 && n < static_cast<int>(phones.size()); ++n) {
    const std::string& label = phones[static_cast<size_t>(n)];
    // The label is cut before the last ':', so "Work:" becomes "Work"; a label without ':' stays
    // whole.
    setLabel(engine, kFirstPhoneField + n, label.substr(0, label.rfind(':')));
  }
  const std::vector<std::string> custom = lines(table.GetTableString().str());
  for (int n = 0; n < 4 && n < static_cast<int>(custom.size()); ++n) {
    setLabel(engine, kFirstCustomField + n, custom[static_cast<size_t>(n)]);
  }
}

void RelabelByCountry(CGetImportFields& engine, bool withCode81) {
  struct Labels {
    int country;
    UINT city, state, zip;
  };
  static constexpr Labels kLabels[] = {
      {2, 202, 355, 356}, {44, 357, 358, 359}, {61, 202, 203, 359}, {81, 202, 203, 359}};
  const int country = userCountry();
  for (const Labels& l : kLabels) {
    // An entry applies only to the user's country, and country 81 only when withCode81 is set.
    if (l.country != country || (country == 81 && !withCode81)) continue;
    const UINT ids[] = {l.city, l.state, l.zip};
    // The three ids go to fields 10, 11 and 12 in turn.
    for (int i = 0; i < 3; ++i) {
      CString text;
      text.LoadString(ids[i]);
      setLabel(engine, kCityField + i, text.str());
    }
  }
}

CString QuotedFileName(const CString& path) {
  const std::string& p = path.str();
  const size_t slash = p.rfind('\\');
  // For dir\a.csv this gives "a.csv" with its quotes; a path without a backslash is quoted whole.
  return CString(("\"" + (slash == std::string::npos ? p : p.substr(slash + 1)) + "\"").c_str());
}

}  // namespace skarn::xferkit
