#include <gtest/gtest.h>

#include "platform/base/Collation.h"
#include "platform/base/CollationKey.h"
#include "platform/base/LastError.h"

namespace {

int cmp(const char* a, const char* b, DWORD flags = 0) {
  return CompareStringA(LOCALE_USER_DEFAULT, flags, a, -1, b, -1);
}

}  // namespace

TEST(Collation, ComparesLettersThenAccentsThenCase) {
  struct Case {
    const char* a;
    const char* b;
    DWORD flags;
    int expected;
  };
  const Case cases[] = {
      {"abc", "abd", SORT_STRINGSORT, CSTR_LESS_THAN},
      {"ab", "abc", SORT_STRINGSORT, CSTR_LESS_THAN},
      {"abc", "abc", SORT_STRINGSORT, CSTR_EQUAL},
      {"apple", "Banana", SORT_STRINGSORT, CSTR_LESS_THAN},  // not byte order
      {"abc", "ABC", SORT_STRINGSORT, CSTR_LESS_THAN},       // lower case first
      {"abc", "ABC", NORM_IGNORECASE | SORT_STRINGSORT, CSTR_EQUAL},
      {"resume", "résumé", SORT_STRINGSORT, CSTR_LESS_THAN},
      {"résumé", "resumf", SORT_STRINGSORT, CSTR_LESS_THAN},  // letters decide before accents
      {"Résumé", "resume", NORM_IGNORECASE | NORM_IGNORENONSPACE | SORT_STRINGSORT, CSTR_EQUAL},
      {"Müller", "Mueller", SORT_STRINGSORT, CSTR_GREATER_THAN},  // ü is an accented u
      {"straße", "strasse", NORM_IGNORENONSPACE, CSTR_EQUAL},
      {" z", "1", SORT_STRINGSORT, CSTR_LESS_THAN},  // symbols, then digits, then letters
      {"9", "a", SORT_STRINGSORT, CSTR_LESS_THAN},
      {"a.b", "ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
      {"ＡＢＣ", "abc", NORM_IGNOREWIDTH | NORM_IGNORECASE, CSTR_EQUAL},
      // Half-width katakana, a sound mark taken into its letter.
      {"ﾜﾀﾅﾍﾞ", "わたなべ", NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE, CSTR_EQUAL},
      {"ｶﾞｯｺｳ", "ガッコウ", NORM_IGNOREWIDTH, CSTR_EQUAL},
      {"ﾊﾟﾝ", "ﾊﾝ", NORM_IGNOREWIDTH, CSTR_GREATER_THAN},
      // A Greek capital with an accent is its letter with that accent.
      {"Άννα", "αννα", NORM_IGNORECASE | NORM_IGNORENONSPACE, CSTR_EQUAL},
      {"Άννα", "άννα", NORM_IGNORECASE, CSTR_EQUAL},
      {"Άννα", "Βασίλης", 0, CSTR_LESS_THAN},
      // Word sort: hyphens and apostrophes count only on otherwise equal strings.
      {"co-op", "coop", 0, CSTR_GREATER_THAN},
      {"co-op", "coop", SORT_STRINGSORT, CSTR_LESS_THAN},
      {"co-op", "cop", 0, CSTR_LESS_THAN},
      {"can't", "cant", 0, CSTR_GREATER_THAN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cmp(c.a, c.b, c.flags), c.expected) << c.a << " / " << c.b << " " << c.flags;
}

// A sort key orders every pair of texts as the comparison does, with every kind of flag.
TEST(Collation, SortKeysOrderAsTheComparison) {
  const char* texts[] = {"abc",     "abd",    "ab",     "ABC",    "Abc",    "apple",   "Banana",
                         "resume",  "résumé", "Résumé", "resumf", "Müller", "Mueller", "straße",
                         "strasse", " z",     "1",      "9",      "a.b",    "ＡＢＣ",  "co-op",
                         "coop",    "cop",    "can't",  "cant",   "",       "-",       "a-b-c",
                         "ab-c",    "Œuvre",  "oeuvre", "Ærø",    "Zoë",    "zoe"};
  const DWORD flagSets[] = {0,
                            SORT_STRINGSORT,
                            NORM_IGNORECASE | SORT_STRINGSORT,
                            NORM_IGNORENONSPACE,
                            NORM_IGNORECASE | NORM_IGNORENONSPACE | SORT_STRINGSORT,
                            NORM_IGNORESYMBOLS,
                            NORM_IGNOREWIDTH | NORM_IGNORECASE};
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (DWORD flags : flagSets)
    for (const char* a : texts)
      for (const char* b : texts)
        EXPECT_EQ(sign(skarn::CollationKey::of(a, flags).compare(skarn::CollationKey::of(b, flags))),
                  sign(skarn::Collation::compare(a, b, flags)))
            << a << " / " << b << " " << flags;
}

TEST(Collation, CountsLimitTheComparedText) {
  // A key of length n against the start of a longer text, as type-ahead searches do.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0x1003, "Smithson", 5, "smith", 5), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0x1001, "Smíthson", 6, "smith", -1), CSTR_GREATER_THAN);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc\0\0", 5, "abc", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, u"Émile", -1, u"emile", 5),
            CSTR_GREATER_THAN);
}

TEST(Collation, RefusesBadArguments) {
  SetLastError(0);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0x40000000, "a", -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}
