/*
 * Orders address records for list views, builds the primary and secondary parts of the line a view
 * shows for a record, and matches a typed key against those parts. Fields are read through
 * fieldText, which trims leading blanks, so a field left blank is neither a sort key nor shown.
 * compareKeys walks the present keys of both records in field order, and the language (and with it
 * the English or Japanese field list) is read on every call. The type-ahead compares with the same
 * Japanese folding as the order.
 */
#include "sharekit/AddrOrder.h"

#include <algorithm>
#include <array>
#include <string>

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/Collation.h"
#include "platform/base/Utf.h"

namespace {

CAddrRecord* recordOf(LPARAM p) {
  return reinterpret_cast<CAddrRecord*>(p);
}

// A null record yields an empty text, so the code below treats it like a record with every field
// blank.
CString fieldText(CAddrRecord* record, int field) {
  CString text;
  if (record) record->GetField(field, text);
  RemoveLeadingSpacesEx(text);
  return text;
}

// Shared by the sort flags and the type-ahead comparison, so both fold kana type and width alike.
constexpr DWORD kJapaneseFolding = NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

template <size_t N>
int compareKeys(CAddrRecord* a, CAddrRecord* b, const std::array<int, N>& fields, DWORD flags) {
  // The same pointer, two nulls included, is equal without reading a field.
  if (a == b) return 0;
  std::array<CString, N> ka, kb;
  for (size_t i = 0; i < N; ++i) {
    ka[i] = fieldText(a, fields[i]);
    kb[i] = fieldText(b, fields[i]);
  }
  // Skips empty keys, so keys are matched by rank among present keys, not by field. For example,
  // last name Smith with company Acme, against last name Smith with first name Acme, compares
  // Smith then Acme, and the ids decide.
  auto nextKey = [](const std::array<CString, N>& keys, size_t from) {
    while (from < N && keys[from].IsEmpty()) ++from;
    return from;
  };
  size_t i = nextKey(ka, 0), j = nextKey(kb, 0);
  while (i < N && j < N) {
    // CompareStringA answers 1, 2 or 3 for less, equal and greater, so r - 2 is -1 or 1 here.
    int r = ::CompareStringA(LOCALE_USER_DEFAULT, flags, ka[i], -1, kb[j], -1);
    if (r != CSTR_EQUAL) return r - 2;
    i = nextKey(ka, i + 1);
    j = nextKey(kb, j + 1);
  }
  if (i < N || j < N) return i >= N ? -1 : 1;  // the record whose keys ran out first sorts first
  // Equal keys fall back to the record id so distinct records get a strict order; a null record
  // reads as id 0.
  LONG idA = 0, idB = 0;
  if (a) a->GetField(eAddrRecordID, idA);
  if (b) b->GetField(eAddrRecordID, idB);
  if (idA == idB) return 0;
  return idA > idB ? 1 : -1;
}

}  // namespace

int CALLBACK AddrCompareFuncEnglish(LPARAM first, LPARAM second, LPARAM listBy) {
  static constexpr std::array<int, 3> byName{eAddrLastName, eAddrFirstName, eAddrCompany};
  static constexpr std::array<int, 3> byCompany{eAddrCompany, eAddrLastName, eAddrFirstName};
  return compareKeys(recordOf(first), recordOf(second), listBy ? byName : byCompany,
                     skarn::sharekit::AddrOrderFlags(false));
}

int CALLBACK AddrCompareFuncJapanese(LPARAM first, LPARAM second, LPARAM listBy) {
  // Fields 61, 60 and 62 come before last name, first name and company; an empty one is skipped
  // like any key.
  static constexpr std::array<int, 6> byName{61, eAddrLastName, 60, eAddrFirstName, 62, eAddrCompany};
  static constexpr std::array<int, 6> byCompany{62, eAddrCompany, 61, eAddrLastName, 60, eAddrFirstName};
  return compareKeys(recordOf(first), recordOf(second), listBy ? byName : byCompany,
                     skarn::sharekit::AddrOrderFlags(true));
}

int CALLBACK AddrCompareFunc(LPARAM first, LPARAM second, LPARAM listBy) {
  // The language is checked on every comparison, not once per sort.
  return AddrCompareFuncOfLanguage()(first, second, listBy);
}

PFNLVCOMPARE AddrCompareFuncOfLanguage() {
  return IsLanguageJapanese() ? AddrCompareFuncJapanese : AddrCompareFuncEnglish;
}

namespace skarn::sharekit {

DWORD AddrOrderFlags(bool japanese) {
  // SORT_STRINGSORT makes hyphens and apostrophes count as symbols instead of being weighed
  // lightly.
  return SORT_STRINGSORT | (japanese ? kJapaneseFolding : 0);
}

CString AddrJoinParts(const CString& primary, const CString& secondary) {
  // The part builders below leave primary empty only when no field is present, so no secondary is
  // lost here.
  if (primary.IsEmpty()) return CString();
  return secondary.IsEmpty() ? primary : primary + ", " + secondary;
}

void AddrDisplayParts(CAddrRecord* record, int listBy, CString& primary, CString& secondary) {
  primary.Empty();
  secondary.Empty();
  if (!record) return;
  CString first = fieldText(record, eAddrFirstName), last = fieldText(record, eAddrLastName),
          company = fieldText(record, eAddrCompany);
  // By name, a last name leads with the first name after it; without one, the first name stands
  // alone, else the company. By company, for example Acme with no last name and first name Ann
  // gives "Acme, Ann".
  if (listBy) {
    if (!last.IsEmpty()) {
      primary = last;
      secondary = first;
    } else {
      primary = !first.IsEmpty() ? first : company;
    }
  } else if (!company.IsEmpty()) {
    primary = company;
    secondary = !last.IsEmpty() ? last : first;
  } else if (!last.IsEmpty()) {
    primary = last;
    secondary = first;
  } else {
    primary = first;
  }
}

CString AddrDisplayText(CAddrRecord* record, int listBy) {
  CString primary, secondary;
  AddrDisplayParts(record, listBy, primary, secondary);
  return AddrJoinParts(primary, secondary);
}

void AddrReadingParts(CAddrRecord* record, int listBy, CString& primary, CString& secondary) {
  primary.Empty();
  secondary.Empty();
  if (!record) return;
  // The first field's text, or the second field's when the first is blank.
  auto either = [&](int reading, int written) {
    CString text = fieldText(record, reading);
    return text.IsEmpty() ? fieldText(record, written) : text;
  };
  CString lastR = either(61, eAddrLastName);
  if (listBy) {
    if (!lastR.IsEmpty()) {
      primary = lastR;
      // The secondary part is field 60 alone, with no fallback to the written first name.
      secondary = fieldText(record, 60);
    } else {
      primary = either(60, eAddrFirstName);
      if (primary.IsEmpty()) primary = either(62, eAddrCompany);
    }
  } else {
    CString companyR = either(62, eAddrCompany);
    if (!companyR.IsEmpty()) {
      primary = companyR;
      // With a company primary, the secondary is field 61, else field 60, again without written
      // names.
      secondary = fieldText(record, 61);
      if (secondary.IsEmpty()) secondary = fieldText(record, 60);
    } else if (!lastR.IsEmpty()) {
      primary = lastR;
      secondary = fieldText(record, 60);
    } else {
      primary = either(60, eAddrFirstName);
    }
  }
}

CString AddrReadingText(CAddrRecord* record, int listBy) {
  CString primary, secondary;
  AddrReadingParts(record, listBy, primary, secondary);
  return AddrJoinParts(primary, secondary);
}

CString AddrLookupText(CAddrRecord* record, int listBy) {
  return IsLanguageJapanese() ? AddrReadingText(record, listBy) : AddrDisplayText(record, listBy);
}

void AddrLookupParts(CAddrRecord* record, int listBy, CString& primary, CString& secondary) {
  if (IsLanguageJapanese())
    AddrReadingParts(record, listBy, primary, secondary);
  else
    AddrDisplayParts(record, listBy, primary, secondary);
}

namespace {

size_t characterCount(std::string_view text) {
  size_t count = 0;
  // Steps by each sequence's length as skarn::Utf gives it, so a character of several bytes counts
  // once.
  for (size_t at = 0; at < text.size(); at += skarn::Utf::sequenceLength(text, at)) ++count;
  return count;
}

// The bytes the first `characters` characters of the text take.
size_t byteLengthOf(std::string_view text, size_t characters) {
  size_t at = 0;
  // Stops at the end of a text with fewer characters than asked, giving its whole length.
  for (; at < text.size() && characters > 0; --characters) at += skarn::Utf::sequenceLength(text, at);
  return at;
}

// The key against the text (or the text's first characters when `prefix`): below 0 when the key
// comes first, 0 when they are equal.
int compareTyped(const CString& text, const CString& key, bool prefix, bool ignoreAccents) {
  CString k = key, t = text;
  // Readings typed in either kana or width meet in the Japanese UI, folded the way the list is
  // sorted there (full-width letters compare as letters, so their case is ignored too); elsewhere
  // the texts are compared as they are, so that letter case is ignored for every alphabet.
  DWORD folding = 0;
  if (IsLanguageJapanese()) {
    // Folding comes before the cut, so characters are counted on the folded texts.
    ToFullwidthAndHira(k);
    ToFullwidthAndHira(t);
    folding = kJapaneseFolding;
  }
  // As many characters as the key has: a letter with an accent may take more bytes than without.
  if (prefix)
    t = CString(std::string_view(t.str()).substr(0, byteLengthOf(t.str(), characterCount(k.str()))));
  const DWORD flags = NORM_IGNORECASE | SORT_STRINGSORT | folding | (ignoreAccents ? NORM_IGNORENONSPACE : 0);
  // The key is the first string, so a negative result means the key sorts first.
  return ::CompareStringA(LOCALE_USER_DEFAULT, flags, k, k.GetLength(), t, t.GetLength()) - 2;
}

}  // namespace

int AddrCompareTypedKey(const CString& key, const CString& primary, const CString& secondary, bool split,
                        bool ignoreAccents) {
  const int comma = key.Find(',');
  // Without a comma or `split`, the whole key, comma included, must begin the primary part.
  if (!split || comma < 0) return compareTyped(primary, key, true, ignoreAccents);
  CString after = key.Mid(comma + 1);
  RemoveLeadingSpacesEx(after);
  // The text before the comma must equal the whole primary part. With key "Smith, Jo", the primary
  // must be exactly Smith, and Jo then matches the start of John.
  if (const int first = compareTyped(primary, key.Left(comma), false, ignoreAccents); first != 0)
    return first;
  // A key ending at its comma, such as "Smith,", matches any record whose primary part is Smith.
  return after.IsEmpty() ? 0 : compareTyped(secondary, after, true, ignoreAccents);
}

bool AddrKeyMatches(const CString& key, const CString& primary, const CString& secondary,
                    bool ignoreAccents) {
  // The unsplit form lets a primary that itself holds a comma, such as a company name, match a key
  // typed with that comma.
  return AddrCompareTypedKey(key, primary, secondary, false, ignoreAccents) == 0 ||
         AddrCompareTypedKey(key, primary, secondary, true, ignoreAccents) == 0;
}

}  // namespace skarn::sharekit
