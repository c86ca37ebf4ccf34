// The field maps of the record-table import and export bridges: the 42 fields of the address
// record and the 3 of the memo record, labelled from the library's own strings. The rows follow
// the default-map form of the import engine (a row with position -1 labels the row before it when
// a template names that label); template files number these rows.
#pragma once

#include "xferkit/ImportMaps.h"

// 58 rows and the end row.
extern const DefaultMap QvAddressMap[];
// 3 rows and the end row.
extern const DefaultMap QvMemoMap[];

// Field indexes of the address map.
enum : int {
  kQvFieldLast = 0,
  kQvFieldPhone1 = 4,    // 4-8 phones 1-5
  kQvFieldAddress1 = 9,  // 9-13 address 1: street, city, state, zip code, country
  kQvFieldCustom1 = 14,  // 14-17 custom 1-4
  kQvFieldNote = 18,
  kQvFieldPrivate = 19,
  kQvFieldCategory = 20,
  kQvFieldPhone6 = 21,    // 21-22 phones 6-7
  kQvFieldAddress2 = 23,  // 23-27
  kQvFieldAddress3 = 28,  // 28-32
  kQvFieldWebPage = 33,
  kQvFieldBirthday = 34,
  kQvFieldChat1 = 35,    // 35-36
  kQvFieldCustom5 = 37,  // 37-41 custom 5-9
  kQvAddressFieldCount = 42,
};
// Field indexes of the memo map.
enum : int { kQvFieldMemo = 0, kQvFieldMemoPrivate = 1, kQvFieldMemoCategory = 2 };

// String ids of the labels: field i of the address map is kQvAddressLabels + i; the phone slots'
// own names ("Phone 1" ... "Phone 7") are kQvPhoneSlotLabels + slot - 1; the memo fields are
// kQvMemoLabels + i.
constexpr UINT kQvAddressLabels = 1100;
constexpr UINT kQvMemoLabels = 1150;
constexpr UINT kQvPhoneSlotLabels = 1160;
