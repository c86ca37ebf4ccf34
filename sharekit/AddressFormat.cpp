/*
 * Builds display text from address records: name lines from the record's name fields, and postal
 * addresses as arrays of lines. FormatAddress picks one of four layouts from the interface
 * language and the script of the address text. Each layout appends to the caller's array through
 * appendIfAny, which puts each line of a multi-line part into its own entry.
 */
#include "sharekit/AddressFormat.h"

#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvocmn/TextChecks.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "sharekit/ShareKitModule.h"
#include "sharekit/ShareKitResource.h"

namespace {

// The byte limit that RemoveLeadingSpaces cuts its result to.
constexpr int kMaxCleanedText = 256;

// A field as text, leading blanks removed ("" when the field holds nothing).
CString trimmedField(CAddrRecord* record, int field) {
  CString text;
  record->GetField(field, text);
  RemoveLeadingSpacesEx(text);
  return text;
}

// The first line of a field, tabs replaced.
CString firstLineOf(CAddrRecord* record, int field) {
  CString text;
  record->GetField(field, text);
  CString line;
  GetFirstLine(text, line);
  RemoveTabs(line);
  return line;
}

// Appends the lines of the text, one array entry each.
void AppendLines(CString text, CStringArray& lines) {
  while (!text.IsEmpty()) {
    CString line;
    GetFirstLine(text, line);
    lines.Add(line);
  }
}

// An empty part adds no entry, so a missing city or state leaves no blank line.
void appendIfAny(const CString& text, CStringArray& lines) {
  if (!text.IsEmpty()) AppendLines(text, lines);
}

// a, then separator + b when both are present (or b alone).
CString joined(const CString& a, const char* separator, const CString& b) {
  // Example: joined("", ", ", "IL") gives "IL" with no stray separator. The layouts nest these
  // calls, so a missing middle part drops its separator too.
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return a + separator + b;
}

bool anyMultiline(std::initializer_list<const CString*> parts) {
  for (const CString* part : parts)
    if (IsMultiline(*part)) return true;
  return false;
}

}  // namespace

void GetFormattedName(CAddrRecord* record, CString& out, int noName) {
  // Under a Chinese interface the middle name is never read, and the additional name is read in
  // its place.
  const bool chinese = IsLanguageChinese() != FALSE;
  const CString last = trimmedField(record, eAddrLastName);
  const CString middle = chinese ? CString() : trimmedField(record, eAddrMiddleName);
  const CString first = trimmedField(record, eAddrFirstName);
  // Without a last name, the first name moves into the last-name slot and the first-name slot
  // stays empty. Example: first name "Ann" and no last name give FullName("", middle, "Ann").
  const CString lastPlace = last.IsEmpty() ? first : last;
  const CString firstPlace = last.IsEmpty() ? CString() : first;
  CString additional = chinese ? trimmedField(record, eAddrAdditionalName) : CString();

  if (lastPlace.IsEmpty() && additional.IsEmpty()) {
    out = noName ? skarn::sharekit::loadString(IDS_NO_NAME) : CString();
    return;
  }
  out = FullName(firstPlace, middle, lastPlace, TRUE);
  if (chinese && !additional.IsEmpty()) {
    RemoveLeadingSpacesEx(additional);
    // The additional name goes in brackets after the full name, or stands alone when the full name
    // is empty.
    out = out.IsEmpty() ? additional : out + "(" + additional + ")";
  }
}

void FormatName(CAddrRecord* record, CString& out) {
  const CString last = firstLineOf(record, eAddrLastName);
  const CString first = firstLineOf(record, eAddrFirstName);
  const CString company = firstLineOf(record, eAddrCompany);
  out = FullName(first, last, TRUE);
  if (IsLanguageChinese()) {
    const CString additional = firstLineOf(record, eAddrAdditionalName);
    if (!additional.IsEmpty()) out = out.IsEmpty() ? additional : out + "(" + additional + ")";
  }
  // The company is used only when no name text came out, so a record with both a name and a
  // company shows the name.
  if (out.IsEmpty()) out = company;
}

void FormatAddress(CStringArray& lines, CString street, CString city, CString state, CString code,
                   CString country) {
  // This check comes before RemoveAll, so an empty address keeps whatever the caller already had
  // in lines.
  if (street.IsEmpty() && city.IsEmpty() && state.IsEmpty() && code.IsEmpty() && country.IsEmpty()) return;
  lines.RemoveAll();
  const LONG language = skarn::sharekit::library().state().languageCode;
  // The parts are joined only to test their script for the Japanese and Chinese choices.
  const CString all = street + city + state + code + country;
  // French, German and Italian all use the German layout. They are tested first, so the script
  // tests never apply to them.
  if (language == langFrench || language == langGerman || language == langItalian)
    FormatAddressGerman(lines, street, city, state, code, country);
  else if (IsLanguageJapanese() && is_kanji_or_kana_string(all))
    FormatAddressJapanese(lines, street, city, state, code, country);
  else if (IsLanguageChinese() && !IsStringAllRomanOrDigit(all))
    FormatAddressChinese(lines, street, city, state, code, country);
  else
    FormatAddressEnglish(lines, street, city, state, code, country);
}

void FormatAddressEnglish(CStringArray& lines, CString street, CString city, CString state, CString code,
                          CString country) {
  appendIfAny(street, lines);
  if (!anyMultiline({&city, &state, &code})) {
    // Example: "Springfield", "IL", "62701" give "Springfield, IL 62701"; without a state the line
    // is "Springfield 62701".
    CString line = joined(joined(city, ", ", state), " ", code);
    RemoveTabs(line);
    appendIfAny(line, lines);
  } else {
    appendIfAny(city, lines);
    appendIfAny(state, lines);
    appendIfAny(code, lines);
  }
  appendIfAny(country, lines);
}

void FormatAddressGerman(CStringArray& lines, CString street, CString city, CString state, CString code,
                         CString country) {
  appendIfAny(street, lines);
  if (!anyMultiline({&city, &state, &code})) {
    // The postal code comes before the city, e.g. "10115 Berlin", and the state follows on its own
    // line.
    appendIfAny(joined(code, " ", city), lines);
    CString second = state;
    RemoveTabs(second);
    appendIfAny(second, lines);
  } else {
    appendIfAny(code, lines);
    appendIfAny(city, lines);
    appendIfAny(state, lines);
  }
  appendIfAny(country, lines);
}

void FormatAddressJapanese(CStringArray& lines, CString street, CString city, CString state, CString code,
                           CString country) {
  // The largest unit comes first: postal code, then state and city together, then street, with the
  // country last.
  appendIfAny(code, lines);
  if (!anyMultiline({&city, &state})) {
    appendIfAny(joined(state, " ", city), lines);
  } else {
    appendIfAny(state, lines);
    appendIfAny(city, lines);
  }
  appendIfAny(street, lines);
  appendIfAny(country, lines);
}

void FormatAddressChinese(CStringArray& lines, CString street, CString city, CString state, CString code,
                          CString country) {
  appendIfAny(country, lines);
  if (!anyMultiline({&state, &city, &street, &code})) {
    // The parts are concatenated with no separators; the country already went first on its own
    // line.
    appendIfAny(state + city + street + code, lines);
  } else {
    appendIfAny(state, lines);
    appendIfAny(city, lines);
    appendIfAny(street, lines);
    appendIfAny(code, lines);
  }
}

void RemoveTabs(CString& text) {
  text.Replace("\t", "    ");
}

CString RemoveLeadingSpaces(CString& text) {
  const std::string& s = text.str();
  const size_t start = s.find_first_not_of(" \r\n\t");
  if (start == std::string::npos) return CString();
  CString result(s.substr(start));
  // Only CR and TAB end the result; an LF stays. Example: "  ab\ncd\r\nx" gives "ab\ncd".
  const int cut = result.FindOneOf("\r\t");
  if (cut >= 0) result = result.Left(cut);
  if (result.GetLength() > kMaxCleanedText) LeftAndValidateDec(result, kMaxCleanedText);
  return result;
}
