// Contact and memo files as other programs write them: UTF-16 and UTF-8 with byte-order marks,
// Windows-1252 text, rows of separators below the data and records with nothing to import.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Utf.h"
#include "xferkit/CGetImportFields.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferMessages.h"
#include "xferkit/tests/NonTextFiles.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// UTF-8 text as UTF-16 bytes behind their byte-order mark (or without one).
std::string utf16File(const std::string& utf8, bool bigEndian, bool marked = true) {
  // The mark comes first, written in the byte order it announces: FE FF for big-endian and FF FE
  // for little-endian. An unmarked file starts straight with the first character, which is how the
  // mark-less cases below are made.
  std::string bytes = !marked ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Characters beyond U+FFFF arrive here as two surrogate units, so the four-byte UTF-8 smiley in
  // the tests becomes four UTF-16 bytes written as two separate units.
  for (const char16_t unit : skarn::Utf::utf8ToUtf16(utf8)) {
    // Example: U+00F6 gives high 0x00 and low 0xF6, written F6 00 little-endian or 00 F6
    // big-endian. That zero byte in every character below U+0100 is what the mark-less cases rely
    // on.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// Walks the engine's records in order and copies every field out as a std::string, so results
// compare directly with the expected literals. The loop ends once a find call leaves the record
// pointer null, so a load that yields nothing gives an empty Rows.
Rows records(CGetImportFields& engine) {
  Rows rows;
  CStringArray* record = nullptr;
  for (engine.FindFirstRecord(record); record; engine.FindNextRecord(record)) {
    std::vector<std::string> row;
    // GetSize is an INT_PTR, hence the index type; each field is taken as its str() text, so any
    // conversion the engine made is already in the compared bytes.
    for (INT_PTR i = 0; i < record->GetSize(); ++i) row.push_back(record->GetAt(i).str());
    rows.push_back(row);
  }
  return rows;
}

// Format 0 reads comma-separated values, 1 TAB-separated values and 3 a text file, going by the
// case names throughout these tests. Whatever the format, a byte-order mark or the zero-byte
// pattern decides the text encoding.
TEST(ImportEncodings, ByteOrderMarksAreReadAsUnicodeText) {
  // "Jörg Müller", a quoted comma, a quoted line break and a character beyond the 16-bit range.
  const std::string header = "Name\tE-mail\r\n";
  const std::string contact = "J\xC3\xB6rg M\xC3\xBCller\tjm@example.org\r\n";
  // The line break inside quotes is a lone LF, yet every expectation gets it back as CR LF. The
  // last field is a four-byte character, a surrogate pair once written as UTF-16.
  const std::string quoted = "\"Smith, Jr.\",\"Line 1\nLine 2\",\xF0\x9F\x98\x80\r\n";
  struct Case {
    const char* name;
    int format;
    std::string bytes;
    Rows expected;
  };
  // A text file (format 3) comes back as one value with its final line end dropped:
  // "one\r\ntwo\r\n" gives "one\r\ntwo". In the last case, the 13 bytes are the mark, then "a", a
  // comma, the lone high surrogate 00 D8 and CR LF, each two bytes, then a single "b". The lone
  // surrogate turns into U+FFFD (EF BF BD) and the trailing half character is dropped. The
  // explicit length keeps the embedded zero bytes, which a plain literal would end at.
  const Case cases[] = {
      {"UTF-16 little-endian, tab-separated, header line kept",
       1,
       utf16File(header + contact, false),
       {{"Name", "E-mail"}, {"J\xC3\xB6rg M\xC3\xBCller", "jm@example.org"}}},
      {"UTF-16 big-endian, comma-separated",
       0,
       utf16File(quoted, true),
       {{"Smith, Jr.", "Line 1\r\nLine 2", "\xF0\x9F\x98\x80"}}},
      {"UTF-8 mark stays out of the first field",
       0,
       "\xEF\xBB\xBF" + quoted,
       {{"Smith, Jr.", "Line 1\r\nLine 2", "\xF0\x9F\x98\x80"}}},
      {"UTF-16 text file is one value", 3, utf16File("one\r\ntwo\r\n", false), {{"one\r\ntwo"}}},
      // Without a mark, told by the zero byte of every character below U+0100; a few whose zero
      // stands on the other side (U+0100, U+4E00) do not turn it.
      {"UTF-16 little-endian without a mark, tab-separated",
       1,
       utf16File(header + contact +
                     "\xC4\x80"
                     "da\t\xE4\xB8\x80@example.org\r\n",
                 false, false),
       {{"Name", "E-mail"},
        {"J\xC3\xB6rg M\xC3\xBCller", "jm@example.org"},
        {"\xC4\x80"
         "da",
         "\xE4\xB8\x80@example.org"}}},
      {"UTF-16 big-endian without a mark, comma-separated",
       0,
       utf16File(quoted, true, false),
       {{"Smith, Jr.", "Line 1\r\nLine 2", "\xF0\x9F\x98\x80"}}},
      {"UTF-16 big-endian without a mark, read as TAB-separated",
       1,
       utf16File(quoted, true, false),
       {{"Smith, Jr.", "Line 1\r\nLine 2", "\xF0\x9F\x98\x80"}}},
      {"UTF-16 little-endian without a mark, a text file",
       3,
       utf16File("one\r\ntwo\r\n", false, false),
       {{"one\r\ntwo"}}},
      {"a lone surrogate becomes a replacement character, an odd last byte nothing",
       0,
       std::string("\xFF\xFE"
                   "a\x00,\x00\x00\xD8\r\x00\n\x00"
                   "b",
                   13),
       {{"a", "\xEF\xBF\xBD"}}},
  };
  // ASSERT_EQ inside the loop ends the whole test at the first case that fails to load, so later
  // cases are not run. The case name is streamed so a failure says which file it was.
  for (const Case& c : cases) {
    // Every case writes the same path, so each file replaces the one before.
    const CString path = xfertest::writeFile("C:\\Import\\unicode.txt", c.bytes);
    // A fresh engine per case keeps no records or detected encoding from the previous file. The
    // format is given both here and to LoadImportData.
    CGetImportFields engine(kAppAddress, c.format, DeviceABMap, CString(), path, kCategoryAll);
    ASSERT_EQ(engine.LoadImportData(c.format, path), IMP_OK) << c.name;
    EXPECT_EQ(records(engine), c.expected) << c.name;
  }
}

// Rows made only of separators, blanks or empty quoted values give no record. A row with at least
// one value keeps all its cells, empty ones included.
TEST(ImportEncodings, RowsOfSeparatorsAreNoRecords) {
  struct Case {
    const char* name;
    int format;
    std::string bytes;
    Rows expected;
  };
  // A last line without a line end is still a record ("c,d"). Leading blanks of unquoted cells are
  // dropped, while quoted blanks stay: " Bo" keeps its blank.
  const Case cases[] = {
      {"spreadsheet rows below the data",
       0,
       "Last,First,Phone\r\nSmith,Ann,555\r\n,,\r\n,,\r\n\"\",\"\",\r\n",
       {{"Last", "First", "Phone"}, {"Smith", "Ann", "555"}}},
      {"blank cells between records", 0, "a,b\r\n  ,   ,\r\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"tab-separated", 1, "a\tb\r\n\t\t\r\n\t\r\n", {{"a", "b"}}},
      {"a row with one value keeps its empty cells", 0, ",,x\r\n", {{"", "", "x"}}},
      {"leading blanks of unquoted cells are dropped",
       0,
       "  Smith,   Ann, \" Bo\"\r\n",
       {{"Smith", "Ann", " Bo"}}},
  };
  for (const Case& c : cases) {
    const CString path = xfertest::writeFile("C:\\Import\\rows.csv", c.bytes);
    CGetImportFields engine(kAppAddress, c.format, DeviceABMap, CString(), path, kCategoryAll);
    ASSERT_EQ(engine.LoadImportData(c.format, path), IMP_OK) << c.name;
    EXPECT_EQ(records(engine), c.expected) << c.name;
  }
}

// Every shape of separated values a person brings, read at the separator the README's rule names:
// of TAB, semicolon and comma, those that split every line alike into more than one field, TAB
// first, else the one that comes first in the lines; else the type chosen. Separators inside
// quotes, decimal commas and rows of separators only never count.
TEST(ImportEncodings, TheSeparatorIsTheOneThatSplitsTheLinesAlike) {
  // Besides the records, each case checks the separator the engine settled on. That separator is
  // compared as a char against GetSeparator.
  struct Case {
    const char* name;
    int format;
    std::string bytes;
    char separator;
    Rows expected;
  };
  // The chosen format is no command. "semicolons read as TAB-separated" and "commas chosen as
  // TAB-separated" still report ';' and ','. Traced by the rule above: in the first case,
  // semicolons split each line into 4 fields, while commas give 3, 3 and 1, so ';' wins. In
  // "Keller,Anna;Tom", both split every line into 2 fields, and the comma comes first in the
  // lines, so ','. In "Smith, John\t555 0101", comma and TAB both split alike, but TAB goes first.
  // With no separator at all, or semicolons only in some lines, the chosen type's comma is kept.
  const Case cases[] = {
      {"semicolons with unquoted commas in the values, chosen as comma-separated",
       0,
       "Schmidt;Hans;Schmidt, Berg & Partner;1.250,50 CHF\r\n"
       "Berg;Eva;Berg, Kunz & Co.;99,00 CHF\r\n"
       "Kunz;Udo;Kunz AG;5.000 CHF\r\n",
       ';',
       {{"Schmidt", "Hans", "Schmidt, Berg & Partner", "1.250,50 CHF"},
        {"Berg", "Eva", "Berg, Kunz & Co.", "99,00 CHF"},
        {"Kunz", "Udo", "Kunz AG", "5.000 CHF"}}},
      {"semicolons with quoted values and a header, read as comma-separated",
       0,
       "\"Nachname\";\"Vorname\"\r\n\"M\xC3\xBCller\";\"J\xC3\xBCrgen\"\r\nSch\xC3\xA4"
       "fer;Eva\r\n",
       ';',
       {{"Nachname", "Vorname"},
        {"M\xC3\xBCller", "J\xC3\xBCrgen"},
        {"Sch\xC3\xA4"
         "fer",
         "Eva"}}},
      {"commas with unquoted semicolons in some values",
       0,
       "Keller,Anna,Einkauf; Logistik\r\nBauer,Tom,Verkauf\r\nRoth,Ida,a; b; c\r\n",
       ',',
       {{"Keller", "Anna", "Einkauf; Logistik"}, {"Bauer", "Tom", "Verkauf"}, {"Roth", "Ida", "a; b; c"}}},
      {"commas with a semicolon in the same column of every line",
       0,
       "Keller,Anna;Tom\r\nBauer,Ida;Jo\r\n",
       ',',
       {{"Keller", "Anna;Tom"}, {"Bauer", "Ida;Jo"}}},
      {"TAB with commas and semicolons in the values, read as TAB-separated",
       1,
       "Dupont\tMarie\tDupont, Fils; Cie\r\nL\xC3\xA9ger\tFran\xC3\xA7ois\t1.250,50\r\n",
       '\t',
       {{"Dupont", "Marie", "Dupont, Fils; Cie"}, {"L\xC3\xA9ger", "Fran\xC3\xA7ois", "1.250,50"}}},
      {"TAB with a trailing cell left out on one line",
       1,
       "a\tb\tc, d\r\ne\tf\tg; h\r\ni\tj\r\n",
       '\t',
       {{"a", "b", "c, d"}, {"e", "f", "g; h"}, {"i", "j"}}},
      {"semicolons read as TAB-separated", 1, "a;b;c\r\nd;e;f\r\n", ';', {{"a", "b", "c"}, {"d", "e", "f"}}},
      {"TAB read as TAB-separated, its values holding more commas than its lines TABs",
       1,
       "Dupont\tMarie, Anne\tDupont, Fils, Cie, Lyon\r\nMartin\tPaul, Luc\tBerg, Kunz, Roth, Paris\r\n",
       '\t',
       {{"Dupont", "Marie, Anne", "Dupont, Fils, Cie, Lyon"},
        {"Martin", "Paul, Luc", "Berg, Kunz, Roth, Paris"}}},
      {"commas read as comma-separated, its values holding more semicolons than its lines commas",
       0,
       "Keller,a; b; c; d\r\nBauer,e; f; g; h\r\n",
       ',',
       {{"Keller", "a; b; c; d"}, {"Bauer", "e; f; g; h"}}},
      {"semicolons with one comma in every address, chosen as comma-separated",
       0,
       "Schmidt;Hans;Hauptstr. 5, 10115 Berlin\r\nBerg;Eva;Ringstr. 2, 80331 M\xC3\xBCnchen\r\n"
       "Kunz;Udo;Am Markt 1, 50667 K\xC3\xB6ln\r\n",
       ';',
       {{"Schmidt", "Hans", "Hauptstr. 5, 10115 Berlin"},
        {"Berg", "Eva", "Ringstr. 2, 80331 M\xC3\xBCnchen"},
        {"Kunz", "Udo", "Am Markt 1, 50667 K\xC3\xB6ln"}}},
      {"semicolons with one decimal comma in every row, chosen as comma-separated",
       0,
       "Schmidt;Hans;1.250,50\r\nBerg;Eva;99,00\r\nKunz;Udo;5.000,75\r\n",
       ';',
       {{"Schmidt", "Hans", "1.250,50"}, {"Berg", "Eva", "99,00"}, {"Kunz", "Udo", "5.000,75"}}},
      {"semicolons with decimal commas under a header, chosen as comma-separated",
       0,
       "Name;Vorname;Betrag\r\nSchmidt;Hans;1.250,50\r\nBerg;Eva;99,00\r\n",
       ';',
       {{"Name", "Vorname", "Betrag"}, {"Schmidt", "Hans", "1.250,50"}, {"Berg", "Eva", "99,00"}}},
      {"one line of semicolons with a decimal comma, chosen as comma-separated",
       0,
       "Schmidt;Hans;1.250,50\r\n",
       ';',
       {{"Schmidt", "Hans", "1.250,50"}}},
      {"two lines of semicolons with two decimal commas each, chosen as comma-separated",
       0,
       "Schmidt;Hans;1.250,50;3,5\r\nBerg;Eva;99,00;0,25\r\n",
       ';',
       {{"Schmidt", "Hans", "1.250,50", "3,5"}, {"Berg", "Eva", "99,00", "0,25"}}},
      {"commas with notes holding more semicolons than the lines commas, one line",
       0,
       "Lee,see notes; call; write\r\n",
       ',',
       {{"Lee", "see notes; call; write"}}},
      {"one line of two comma fields", 0, "Lee,Ann\r\n", ',', {{"Lee", "Ann"}}},
      {"commas with a semicolon in one company",
       0,
       "Keller,Anna,Keller;Partner\r\nBauer,Tom,Bauer AG\r\nRoth,Ida,Roth GmbH\r\n",
       ',',
       {{"Keller", "Anna", "Keller;Partner"}, {"Bauer", "Tom", "Bauer AG"}, {"Roth", "Ida", "Roth GmbH"}}},
      {"commas chosen as TAB-separated",
       1,
       "Lee,Ann,555 0101\r\nKim,Bo,555 0102\r\n",
       ',',
       {{"Lee", "Ann", "555 0101"}, {"Kim", "Bo", "555 0102"}}},
      {"commas written with a blank after each, chosen as comma-separated",
       0,
       "Lee, Ann, 555 0101\r\nKim, Bo, 555 0102\r\n",
       ',',
       {{"Lee", "Ann", "555 0101"}, {"Kim", "Bo", "555 0102"}}},
      {"commas with semicolon lists written without blanks, chosen as comma-separated",
       0,
       "Smith,friends;work;golf\r\nJones,work;golf;chess\r\n",
       ',',
       {{"Smith", "friends;work;golf"}, {"Jones", "work;golf;chess"}}},
      {"commas with semicolon lists written without blanks, chosen as TAB-separated",
       1,
       "Smith,friends;work;golf\r\nJones,work;golf;chess\r\n",
       ',',
       {{"Smith", "friends;work;golf"}, {"Jones", "work;golf;chess"}}},
      {"commas with a blank after each and one semicolon a line, chosen as comma-separated",
       0,
       "Smith, John, home;work\r\nJones, Ann, work;golf\r\n",
       ',',
       {{"Smith", "John", "home;work"}, {"Jones", "Ann", "work;golf"}}},
      {"commas with a blank after each and one semicolon a line, chosen as TAB-separated",
       1,
       "Smith, John, home;work\r\nJones, Ann, work;golf\r\n",
       ',',
       {{"Smith", "John", "home;work"}, {"Jones", "Ann", "work;golf"}}},
      {"one column without any separator is a list of values",
       0,
       "\xC3\x89lodie\r\nNa\xC3\xAFma\r\n",
       ',',
       {{"\xC3\x89lodie"}, {"Na\xC3\xAFma"}}},
      {"memo lines with semicolons now and then are one column",
       0,
       "Milch; Eier\r\nBrot\r\nK\xC3\xA4se; Wein; \xC3\x96l\r\n",
       ',',
       {{"Milch; Eier"}, {"Brot"}, {"K\xC3\xA4se; Wein; \xC3\x96l"}}},
      {"a semicolon inside some values of a comma-separated file",
       0,
       "a;b,c\r\nd,e\r\n",
       ',',
       {{"a;b", "c"}, {"d", "e"}}},
      {"semicolons with blanks round them and a comma in each address, chosen as comma-separated",
       0,
       "Dupont ; Jean ; 12 rue de la Paix, 75002 Paris\r\nMartin ; Paul ; 5 avenue Foch, 69006 Lyon\r\n",
       ';',
       {{"Dupont ", "Jean ", "12 rue de la Paix, 75002 Paris"},
        {"Martin ", "Paul ", "5 avenue Foch, 69006 Lyon"}}},
      {"semicolons under a header with a comma list in one row, chosen as comma-separated",
       0,
       "Nom;Pr\xC3\xA9nom;Tags\r\nDupont;Jean;amis,travail\r\n",
       ';',
       {{"Nom", "Pr\xC3\xA9nom", "Tags"}, {"Dupont", "Jean", "amis,travail"}}},
      {"semicolons under a header with a comma list in one row, chosen as TAB-separated",
       1,
       "Nom;Pr\xC3\xA9nom;Tags\r\nDupont;Jean;amis,travail\r\n",
       ';',
       {{"Nom", "Pr\xC3\xA9nom", "Tags"}, {"Dupont", "Jean", "amis,travail"}}},
      {"semicolons under a header with two addresses in one cell, rows of separators below",
       0,
       "Name;Vorname;E-Mail\r\nM\xC3\xBCller;Hans;hans@a.de,hm@b.de\r\n;;\r\n;;\r\n",
       ';',
       {{"Name", "Vorname", "E-Mail"}, {"M\xC3\xBCller", "Hans", "hans@a.de,hm@b.de"}}},
      {"one line of semicolons with a decimal comma and a comma list in one cell",
       0,
       "M\xC3\xBCller;Hans;1,5,rot\r\n",
       ';',
       {{"M\xC3\xBCller", "Hans", "1,5,rot"}}},
      {"two columns of semicolons under a header, an address with a comma",
       0,
       "Name;Adresse\r\nM\xC3\xBCller;Hauptstr. 1, Berlin\r\n",
       ';',
       {{"Name", "Adresse"}, {"M\xC3\xBCller", "Hauptstr. 1, Berlin"}}},
      {"one line of semicolons and blanks, an address of as many commas",
       0,
       "Doe; 12 Main St, Apt 4, Springfield; 555-1234\r\n",
       ';',
       {{"Doe", "12 Main St, Apt 4, Springfield", "555-1234"}}},
      {"one line of semicolons, an address with a comma before its postcode",
       0,
       "Dupont;Jean;12 rue de la Paix,75002 Paris\r\n",
       ';',
       {{"Dupont", "Jean", "12 rue de la Paix,75002 Paris"}}},
      {"TAB with a comma in every name, chosen as comma-separated",
       0,
       "Smith, John\t555 0101\r\nDoe, Jane\t555 0102\r\n",
       '\t',
       {{"Smith, John", "555 0101"}, {"Doe, Jane", "555 0102"}}},
      {"one comma and a blank, then a semicolon list, chosen as comma-separated",
       0,
       "Smith, friends;work;golf\r\n",
       ',',
       {{"Smith", "friends;work;golf"}}},
      {"one comma and a blank, then a semicolon list, chosen as TAB-separated",
       1,
       "Smith, friends;work;golf\r\n",
       ',',
       {{"Smith", "friends;work;golf"}}},
  };
  // Every case shares one path and replaces the file written before it.
  for (const Case& c : cases) {
    const CString path = xfertest::writeFile("C:\\Import\\people.csv", c.bytes);
    CGetImportFields engine(kAppAddress, c.format, DeviceABMap, CString(), path, kCategoryAll);
    ASSERT_EQ(engine.LoadImportData(c.format, path), IMP_OK) << c.name;
    // Checked before the records, so a wrong separator shows as its own failure instead of only as
    // mis-split rows.
    EXPECT_EQ(engine.GetSeparator(), c.separator) << c.name;
    EXPECT_EQ(records(engine), c.expected) << c.name;
    // None of these files is a problem to report. Picking between separators raises no notice,
    // even where commas and semicolons both split the lines.
    EXPECT_TRUE(engine.GetReadNotices().empty()) << c.name;
  }
}

// Files as people write them by hand: rows that leave off their trailing empty fields, commas
// between digits in a comma-separated file and a quote inside a value (an inch mark). Each is read
// at its own separator whichever separated type is chosen.
TEST(ImportEncodings, RaggedRowsDigitCommasAndStrayQuotesUnderEitherType) {
  // Unlike the previous test, no format is stored per case, because each file is read under both
  // separated formats below. The expected separator must come out the same either way.
  struct Case {
    const char* name;
    std::string bytes;
    char separator;
    Rows expected;
  };
  // Commas between digits, as in "12345,5550101", still split a comma-separated file. A double
  // quote inside an unquoted value ("6'2\"") stays in the value and opens no quoted field. Short
  // rows keep only the fields they have, with no empty padding. A Ctrl+Z end mark is dropped
  // whether it follows the last line end, stands on its own line or touches the last value.
  const Case cases[] = {
      {"semicolons, a row without its trailing fields, a comma in an address",
       "Name;Vorname;Telefon;Ort\r\nM\xC3\xBCller;Hans;030 1234;Berlin, Mitte\r\nSchmidt;Eva\r\n",
       ';',
       {{"Name", "Vorname", "Telefon", "Ort"},
        {"M\xC3\xBCller", "Hans", "030 1234", "Berlin, Mitte"},
        {"Schmidt", "Eva"}}},
      {"TABs, a row without its trailing fields, a comma in an address",
       "Name\tVorname\tTelefon\tOrt\r\nM\xC3\xBCller\tHans\t030 1234\tBerlin, Mitte\r\nSchmidt\tEva\r\n",
       '\t',
       {{"Name", "Vorname", "Telefon", "Ort"},
        {"M\xC3\xBCller", "Hans", "030 1234", "Berlin, Mitte"},
        {"Schmidt", "Eva"}}},
      {"commas, a row without its trailing fields, semicolons in a value",
       "Name,Vorname,Telefon,Ort\r\nM\xC3\xBCller,Hans,030 1234,Berlin\r\nSchmidt,Eva\r\nBerg,Udo,,a;b;c\r\n",
       ',',
       {{"Name", "Vorname", "Telefon", "Ort"},
        {"M\xC3\xBCller", "Hans", "030 1234", "Berlin"},
        {"Schmidt", "Eva"},
        {"Berg", "Udo", "", "a;b;c"}}},
      {"semicolons, quoted values holding the separator, a short row",
       "Name;Vorname;Ort\r\n\"M\xC3\xBCller\";\"Hans\";\"Berlin; Mitte\"\r\nSchmidt;Eva\r\n",
       ';',
       {{"Name", "Vorname", "Ort"}, {"M\xC3\xBCller", "Hans", "Berlin; Mitte"}, {"Schmidt", "Eva"}}},
      {"commas, a zip code and a phone number side by side",
       "Last,First,Zip,Phone\r\nSmith,John,12345,5550101\r\n",
       ',',
       {{"Last", "First", "Zip", "Phone"}, {"Smith", "John", "12345", "5550101"}}},
      {"commas, a row of numbers only",
       "Zip,Phone\r\n12345,5550101\r\n10115,5550102\r\n",
       ',',
       {{"Zip", "Phone"}, {"12345", "5550101"}, {"10115", "5550102"}}},
      {"commas, numbers, a short row",
       "Last,First,Zip,Phone\r\nSmith,John,12345,5550101\r\nDoe,Jane\r\n",
       ',',
       {{"Last", "First", "Zip", "Phone"}, {"Smith", "John", "12345", "5550101"}, {"Doe", "Jane"}}},
      {"semicolons, an inch mark, a decimal comma",
       "Name;Gr\xC3\xB6\xC3\x9F"
       "e;Ort\r\nM\xC3\xBCller;6'2\";Berlin\r\nSchmidt;1,80;Hamburg\r\n",
       ';',
       {{"Name",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         "Ort"},
        {"M\xC3\xBCller", "6'2\"", "Berlin"},
        {"Schmidt", "1,80", "Hamburg"}}},
      {"commas, an inch mark",
       "Name,Height,City\r\nMiller,6'2\",Boston\r\nSmith,180 cm,Denver\r\n",
       ',',
       {{"Name", "Height", "City"}, {"Miller", "6'2\"", "Boston"}, {"Smith", "180 cm", "Denver"}}},
      {"TABs, an inch mark",
       "Name\tHeight\tCity\r\nMiller\t6'2\"\tBoston\r\nSmith\t180 cm\tDenver\r\n",
       '\t',
       {{"Name", "Height", "City"}, {"Miller", "6'2\"", "Boston"}, {"Smith", "180 cm", "Denver"}}},
      // The end mark (Ctrl+Z) older programs write after the last line, or right after its value.
      {"commas, a Ctrl+Z end mark after the last line",
       "Last,First,Phone\r\nSmith,John,555 0101\r\nDoe,Jane,555 0102\r\n\x1A",
       ',',
       {{"Last", "First", "Phone"}, {"Smith", "John", "555 0101"}, {"Doe", "Jane", "555 0102"}}},
      {"TABs, a Ctrl+Z end mark after the last line",
       "Last\tFirst\r\nSmith\tJohn, Jr.\r\n\x1A",
       '\t',
       {{"Last", "First"}, {"Smith", "John, Jr."}}},
      {"semicolons, a Ctrl+Z end mark on a line of its own with its line end",
       "Name;Ort\r\nM\xC3\xBCller;Berlin\r\n\x1A\r\n",
       ';',
       {{"Name", "Ort"}, {"M\xC3\xBCller", "Berlin"}}},
      {"commas, a Ctrl+Z end mark right after the last value",
       "Last,First\r\nSmith,John\x1A",
       ',',
       {{"Last", "First"}, {"Smith", "John"}}},
  };
  for (const Case& c : cases) {
    // Runs every case as comma-separated (0) and as TAB-separated (1). The ASSERT inside stops the
    // whole test at the first load that fails.
    for (const int format : {0, 1}) {
      // SCOPED_TRACE adds the case name and format to every failure in this scope. The checks
      // below therefore need no streamed name.
      SCOPED_TRACE(std::string(c.name) +
                   (format == 0 ? ", chosen as comma-separated" : ", chosen as TAB-separated"));
      // Both formats of a case rewrite the same path with the same bytes.
      const CString path = xfertest::writeFile("C:\\Import\\by-hand.csv", c.bytes);
      CGetImportFields engine(kAppAddress, format, DeviceABMap, CString(), path, kCategoryAll);
      ASSERT_EQ(engine.LoadImportData(format, path), IMP_OK);
      EXPECT_EQ(engine.GetSeparator(), c.separator);
      EXPECT_EQ(records(engine), c.expected);
      EXPECT_TRUE(engine.GetReadNotices().empty());
    }
  }
}

// A file read through the reader: the result, the records, the notices by line and their words.
struct ReadCase {
  // Carried into expectRead's failure messages.
  std::string name;
  int format;
  std::string bytes;
  // What LoadImportData must return; the load can succeed and still leave notices.
  ImpError result;
  // Empty when the load is refused, since a failed load is expected to yield no records.
  Rows expected;
  // Each notice as its kind and the line it names. The order matters, because the whole vector is
  // compared.
  std::vector<std::pair<ImportNotice::Kind, int>> notices;
  std::string message;  // found in the notices as worded for the user
};

// Every check is an EXPECT, so a wrong result still goes on to compare records, notices and
// wording. The records of a refused load are compared as well: they must be empty.
void expectRead(const ReadCase& c) {
  const CString path = xfertest::writeFile("C:\\Import\\people.csv", c.bytes);
  CGetImportFields engine(kAppAddress, c.format, DeviceABMap, CString(), path, kCategoryAll);
  EXPECT_EQ(engine.LoadImportData(c.format, path), c.result) << c.name;
  EXPECT_EQ(records(engine), c.expected) << c.name;
  std::vector<std::pair<ImportNotice::Kind, int>> notices;
  // Only kind and line are kept, so the comparison does not depend on any other ImportNotice
  // member.
  for (const ImportNotice& n : engine.GetReadNotices()) notices.emplace_back(n.kind, n.line);
  EXPECT_EQ(notices, c.notices) << c.name;
  // DescribeNotices is static and turns a list of notices into the user's text. Only a substring
  // is required, so the rest of the wording may change.
  const std::string words = CGetImportFields::DescribeNotices(engine.GetReadNotices()).str();
  EXPECT_NE(words.find(c.message), std::string::npos) << c.name << ": " << words;
}

// What a read found wrong, by line: stray bytes in UTF-8 text (the file is still read), a quote
// that never closes and a line longer than the import dialog can map (nothing read).
TEST(ImportEncodings, ProblemsAreReportedWithTheirLines) {
  // Two valid UTF-8 lines that the first two cases build on.
  const std::string utf8 = "M\xC3\xBCller,J\xC3\xBCrgen\r\nG\xC3\xB6ssl,\xC3\x85sa\r\n";
  const ReadCase cases[] = {
      {"a stray byte on line 3",
       0,
       utf8 + "Ba\xFF,Zo\xC3\xAB\r\n",
       IMP_OK,
       {{"M\xC3\xBCller", "J\xC3\xBCrgen"}, {"G\xC3\xB6ssl", "\xC3\x85sa"}, {"Ba\xFF", "Zo\xC3\xAB"}},
       {{ImportNotice::StrayByte, 3}},
       "Line 3: "},
      {"a stray byte after a lone CR and a quoted line break, on line 4",
       0,
       "M\xC3\xBCller,J\xC3\xBCrgen\r\"Ann\nBerg\",x\r\nBa\xFF,Zo\xC3\xAB\r\n",
       IMP_OK,
       {{"M\xC3\xBCller", "J\xC3\xBCrgen"}, {"Ann\r\nBerg", "x"}, {"Ba\xFF", "Zo\xC3\xAB"}},
       {{ImportNotice::StrayByte, 4}},
       "Line 4: "},
      {"a quote opened on line 2 and never closed",
       0,
       "\xC3\x85ngstr\xC3\xB6m,Anna\r\n\"Berg,Bo\r\nCole,Cy\r\n",
       IMP_BAD_DATA,
       {},
       {{ImportNotice::UnclosedQuote, 2}},
       "Line 2: "},
      {"a line of more fields than the dialog maps",
       0,
       "Lee,Kim\r\n" + std::string(kMaxImportFields, ',') + "x\r\nCole,Cy\r\n",
       IMP_BAD_DATA,
       {},
       {{ImportNotice::TooManyFields, 2}},
       "Line 2 holds more fields than an import can take (1024)."},
      {"a line of as many fields as the dialog maps",
       0,
       std::string(kMaxImportFields - 1, ',') + "x\r\n",
       IMP_OK,
       {[] {
         // An immediately called lambda builds the one expected row: kMaxImportFields empty fields
         // with "x" as the last.
         std::vector<std::string> row(kMaxImportFields);
         row.back() = "x";
         return row;
       }()},
       {},
       ""},
  };
  for (const ReadCase& c : cases) expectRead(c);
}

// Files as other programs write them, each read as written or refused with its reason: UTF-16
// without a mark in scripts with hardly a character below U+0100 (and characters such as U+4E00,
// U+B300 and U+AC00 that put their zero byte on the other side), a stray byte behind a UTF-8 mark,
// NUL bytes in a value and as padding behind the end mark, UTF-16 of odd length, and files that
// are no text at all.
TEST(ImportEncodings, FilesAreReadAsWrittenOrRefusedWithTheirReason) {
  // Almost no character here lies below U+0100, so an unmarked UTF-16 copy has few zero bytes in
  // predictable places. These cases check that the encoding is still recognised.
  const std::string japanese = "名前,住所\r\n山田一郎,東京都千代田区一番町\r\n";
  const Rows japaneseRows = {{"名前", "住所"}, {"山田一郎", "東京都千代田区一番町"}};
  const std::string korean = "이름,주소\r\n김대가,서울시 강남구\r\n";
  const Rows koreanRows = {{"이름", "주소"}, {"김대가", "서울시 강남구"}};
  const std::string people = "Lee,Kim\r\nCole,Cy\r\n";
  const Rows peopleRows = {{"Lee", "Kim"}, {"Cole", "Cy"}};
  std::vector<ReadCase> cases = {
      {"Japanese, UTF-16 little-endian without a mark",
       0,
       utf16File(japanese, false, false),
       IMP_OK,
       japaneseRows,
       {},
       ""},
      {"Japanese, UTF-16 big-endian without a mark",
       1,
       utf16File(japanese, true, false),
       IMP_OK,
       japaneseRows,
       {},
       ""},
      {"Korean, UTF-16 little-endian without a mark",
       0,
       utf16File(korean, false, false),
       IMP_OK,
       koreanRows,
       {},
       ""},
      {"Korean, UTF-16 big-endian without a mark",
       1,
       utf16File(korean, true, false),
       IMP_OK,
       koreanRows,
       {},
       ""},
      {"a one-line Japanese memo, UTF-16 without a mark",
       3,
       utf16File("今日は一日中雨でした。\r\n", false, false),
       IMP_OK,
       {{"今日は一日中雨でした。"}},
       {},
       ""},
      {"a stray byte behind a UTF-8 mark",
       0,
       "\xEF\xBB\xBFName,Ort\r\nM\xFCller,K\xC3\xB6ln\r\n",
       IMP_OK,
       {{"Name", "Ort"}, {"M\xEF\xBF\xBDller", "K\xC3\xB6ln"}},
       {{ImportNotice::StrayByte, 2}},
       "Line 2: a byte that is not UTF-8 text was replaced by \xEF\xBF\xBD."},
      {"a NUL inside a value",
       0,
       std::string("Hans,Meier\r\nHa\0ns,Vogt\r\n", 24),
       IMP_OK,
       {{"Hans", "Meier"}, {"Hans", "Vogt"}},
       {},
       ""},
      {"a NUL before a separator, where one zero byte would make a UTF-16 comma",
       0,
       std::string("Lee,Kim\r\nHan\0,Vogt\r\n", 21),
       IMP_OK,
       {{"Lee", "Kim"}, {"Han", "Vogt"}},
       {},
       ""},
      {"a TAB file padded by NULs behind its end mark, chosen as comma",
       0,
       "Lee\tKim\r\nCole\tCy\r\n\x1A" + std::string(100, '\0'),
       IMP_OK,
       peopleRows,
       {},
       ""},
      {"NUL padding without an end mark", 0, people + std::string(7, '\0'), IMP_OK, peopleRows, {}, ""},
      {"UTF-16 with a mark and a byte more, chosen as TAB",
       1,
       utf16File(people, false) + "x",
       IMP_OK,
       peopleRows,
       {{ImportNotice::OddByte, 3}},
       "Line 3: a byte beyond the last whole UTF-16 character was left out."},
      {"UTF-16 without a mark and a byte more",
       0,
       utf16File(people, true, false) + "\n",
       IMP_OK,
       peopleRows,
       {{ImportNotice::OddByte, 3}},
       "Line 3: a byte beyond the last whole UTF-16 character was left out."},
  };
  for (const xfertest::NonTextFile& file : xfertest::nonTextFiles())
    for (const int format : {0, 1, 3})
      cases.push_back({std::string(file.name) + " as format " + std::to_string(format),
                       format,
                       file.bytes,
                       IMP_BAD_DATA,
                       {},
                       {{ImportNotice::BinaryData, 0}},
                       "The file holds binary data."});
  for (const ReadCase& c : cases) expectRead(c);
}

// The message handler set in SetUp records the id and text of every message the import shows and
// answers OK, so no dialog blocks the test. TearDown removes it because the lambda captures this,
// and the fixture is destroyed after each test.
class StoredText : public ::testing::Test {
 protected:
  CMemoTable table;
  std::vector<std::pair<UINT, std::string>> shown;

  void SetUp() override {
    skarn::xferkit::setMessageHandler([this](const CString& text, UINT, UINT id) {
      shown.emplace_back(id, text.str());
      return skarn::xferkit::kAnswerOk;
    });
  }
  void TearDown() override { skarn::xferkit::setMessageHandler(nullptr); }

  // Imports a memo file with the chosen character set; the memo texts stored.
  std::vector<std::string> import(const std::string& bytes, int charset, int format = 0) {
    // A new table for each call, so memos stored by an earlier import in the same test do not
    // appear in the result.
    CMemoTable fresh;
    const CString path = xfertest::writeFile("C:\\Import\\memos.csv", bytes);
    CGetImportFields engine(kAppMemo, format, DeviceMPMap, CString(), path, kCategoryAll);
    // EXPECT rather than ASSERT: gtest's ASSERT macros only work in functions returning void, and
    // this one returns the texts.
    EXPECT_EQ(engine.LoadImportData(format, path), IMP_OK);
    // The character set is given only at the writing step, where the loaded bytes are converted to
    // the stored UTF-8.
    EXPECT_EQ(engine.WriteImportData(charset, &fresh), IMP_OK);
    std::vector<std::string> texts;
    for (const xfertest::Memo& m : xfertest::memos(fresh)) texts.push_back(m.text);
    return texts;
  }
};

TEST_F(StoredText, WindowsTextThatIsNotUtf8IsWindows1252) {
  struct Case {
    const char* name;
    std::string bytes;
    int charset;
    std::vector<std::string> expected;
  };
  // Text that is mostly valid UTF-8 stays UTF-8, with only the bad byte replaced: "na\xEFve" gets
  // U+FFFD. When most letters fail, the whole file is read as Windows-1252, including its
  // valid-looking pairs. C3 A9 then becomes "Ã©" (C3 83 C2 A9), and EF becomes "ï". A byte-order
  // mark overrides the chosen DOS or Macintosh set.
  const Case cases[] = {
      {"Windows-1252", "Caf\xE9\r\n\x80 5.00\r\n", kCharsetWindows, {"Caf\xC3\xA9", "\xE2\x82\xAC 5.00"}},
      {"a stray byte in UTF-8 text is replaced, the good rows stay as they are",
       "\xC3\xA9t\xC3\xA9\r\nna\xEFve\r\n",
       kCharsetWindows,
       {"\xC3\xA9t\xC3\xA9", "na\xEF\xBF\xBDve"}},
      {"text that fails UTF-8 at most of its letters is Windows-1252 throughout",
       "\xC3\xA9 Gr\xFC\xDF\r\nna\xEFve\r\n",
       kCharsetWindows,
       {"\xC3\x83\xC2\xA9 Gr\xC3\xBC\xC3\x9F", "na\xC3\xAFve"}},
      {"valid UTF-8 stays as it is",
       "Caf\xC3\xA9\r\n\xE2\x82\xAC\r\n",
       kCharsetWindows,
       {"Caf\xC3\xA9", "\xE2\x82\xAC"}},
      {"a byte-order mark outweighs the chosen character set",
       utf16File("Caf\xC3\xA9\r\n", false),
       kCharsetDos,
       {"Caf\xC3\xA9"}},
      {"so does a UTF-8 mark",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9\r\n",
       kCharsetMacintosh,
       {"Caf\xC3\xA9"}},
      {"DOS text", "Caf\x82\r\n", kCharsetDos, {"Caf\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(import(c.bytes, c.charset), c.expected) << c.name;
  }
}

// Covers every high byte in each of the three character sets, for both separated values and a text
// file.
TEST_F(StoredText, EveryByteOfEveryCharacterSetIsStoredAsUtf8) {
  // One line per byte 0x80-0xFF: as many memos (separated values) or one memo (a text file).
  std::string lines;
  // The cast turns 0x80 to 0xFF into a char, so each line holds exactly one high byte between "x"
  // and "y".
  for (int b = 0x80; b <= 0xFF; ++b) lines += std::string("x") + static_cast<char>(b) + "y\r\n";
  for (const int charset : {kCharsetWindows, kCharsetDos, kCharsetMacintosh}) {
    for (const int format : {0, 3}) {
      const auto texts = import(lines, charset, format);
      // 128 lines give 128 memos as separated values but one memo as a text file.
      ASSERT_EQ(texts.size(), format == 0 ? 128u : 1u) << charset;
      for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(IsValidUtf8(texts[i])) << "character set " << charset << ", memo " << i;
        // "x" and "y" plus at least one byte for the converted character make at least 3 bytes per
        // memo, or 128 × 3 for the single text memo. A shorter result means a character was
        // dropped.
        EXPECT_GE(texts[i].size(), format == 0 ? 3u : 128u * 3)
            << "nothing dropped, character set " << charset;
      }
    }
  }
}

TEST_F(StoredText, MemosWithoutTextArePassedOverAndCounted) {
  // The second and fourth rows have an empty memo text, one quoted and one not, so only three
  // memos are stored. Both empty rows are counted.
  const auto texts = import("one,0\r\n\"\",1\r\ntwo\r\n,1\r\nthree\r\n", kCharsetWindows);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
  // Passing memos over shows exactly one message, id 4020, whose text holds the count as ": 2.".
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 4020u);
  EXPECT_NE(shown[0].second.find(": 2."), std::string::npos) << shown[0].second;

  // Cleared so the second import's messages are checked on their own.
  shown.clear();
  EXPECT_EQ(import("one\r\ntwo\r\n", kCharsetWindows).size(), 2u);
  EXPECT_TRUE(shown.empty()) << "nothing passed over, nothing shown";
}

// The same recording handler as StoredText, here for contact imports. TearDown removes it for the
// same reason, since the lambda captures this.
class EmptyContacts : public ::testing::Test {
 protected:
  CAddressTable table;
  std::vector<std::pair<UINT, std::string>> shown;

  void SetUp() override {
    skarn::xferkit::setMessageHandler([this](const CString& text, UINT, UINT id) {
      shown.emplace_back(id, text.str());
      return skarn::xferkit::kAnswerOk;
    });
  }
  void TearDown() override { skarn::xferkit::setMessageHandler(nullptr); }
};

TEST_F(EmptyContacts, ARecordWithNothingInItsTransferredFieldsIsPassedOverAndCounted) {
  // Columns: last name, first name, title, company, phone 1; the title and the private flag are
  // not transferred. Record 3 has only its title, record 4 only a column beyond every field and
  // record 5 a note of one line break (the note is column 18) and its private flag.
  const std::string empty18(18, ',');
  const CString path = xfertest::writeFile("C:\\Import\\contacts.csv",
                                           "Last,First,Title,Company,Phone\r\n"
                                           "Smith,Ann,,,555-0100\r\n"
                                           ",,Dr,,\r\n"
                                           ",,,,,,,,,,,,,,,,,,,,,,stray\r\n" +
                                               empty18 +
                                               "\"\r\n\",0,\r\n"
                                               "Jones,Bob\r\n");
  // GetField indices are 0-based columns: 2 is the title and 19 the column after the note at 18.
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), path, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(0, path), IMP_OK);
  // All six lines are records when loaded, the empty ones included. Passing over happens only when
  // writing.
  ASSERT_EQ(engine.GetRecordCount(), 6);
  // Marked before WriteImportData, so the title of record 3 and the private flag of record 5 count
  // as nothing transferred. Without these two lines, both records would be stored.
  engine.GetField(2)->m_skip = 1;
  engine.GetField(19)->m_skip = 1;

  // Records 3, 4 and 5 are passed over. Record 5's note is a single line break, which counts as no
  // text.
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table), IMP_OK);
  const auto stored = xfertest::addresses(table);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].last, "Last") << "the header line is a record like any other";
  EXPECT_EQ(stored[1].last, "Smith");
  EXPECT_EQ(stored[2].first, "Bob");
  // The header, Smith and Jones are stored, so three of the six are skipped, matching the ": 3."
  // in the one message shown.
  EXPECT_EQ(engine.GetSkippedRecordCount(), 3);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 4020u);
  EXPECT_NE(shown[0].second.find(": 3."), std::string::npos) << shown[0].second;
}

TEST_F(EmptyContacts, ValuesAreCutToTheirFieldAfterConversion) {
  // 255 Windows-1252 letters become 510 bytes of UTF-8: the name keeps 127 whole letters.
  const CString path = xfertest::writeFile("C:\\Import\\long.csv", std::string(255, '\xE9') + ",Ann\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), path, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(0, path), IMP_OK);
  // The cut happens after this conversion, so it is measured in UTF-8 bytes. It falls between
  // whole letters, leaving 127 é as 254 bytes and never half of a two-byte é.
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table), IMP_OK);
  const auto stored = xfertest::addresses(table);
  ASSERT_EQ(stored.size(), 1u);
  std::string expected;
  // Builds 127 two-byte é, the exact value the stored last name must equal.
  for (int i = 0; i < 127; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(stored[0].last, expected);
}

}  // namespace
