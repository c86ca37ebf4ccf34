/*
 * Builds the address and memo default-map tables from small constexpr row makers. A field row
 * carries its position, a string-id label and a maximum length, while a label row has position -1
 * and only supplies a label id for the row before it. Each table ends with a kMapEnd row.
 */
#include "rectables/QvImportMaps.h"

namespace {

// The label id follows the index: field(18, 4096) gives position 18, label 1118 and a limit of
// 4096.
constexpr DefaultMap field(int index, int maxLength = 255) {
  return {index, kMapStringId, static_cast<intptr_t>(kQvAddressLabels + index), maxLength};
}
constexpr DefaultMap labelOf(UINT id) {
  return {-1, kMapStringId, static_cast<intptr_t>(id), 255};
}
// Slots count from 1, so phoneSlot(1) uses label 1160.
constexpr DefaultMap phoneSlot(int slot) {
  return labelOf(kQvPhoneSlotLabels + slot - 1);
}
// customLabel(14) uses label 1114, the same id as field 14's own label.
constexpr DefaultMap customLabel(int index) {
  return labelOf(kQvAddressLabels + index);
}

}  // namespace

const DefaultMap QvAddressMap[] = {
    field(0),           field(1),        field(2),  field(3),  // names, company
    field(4),           phoneSlot(1),    field(5),  phoneSlot(2),    field(6),
    phoneSlot(3),                                                                // phones 1-3
    field(7),           phoneSlot(4),    field(8),  phoneSlot(5),                // phones 4-5
    field(9),           field(10),       field(11), field(12),       field(13),  // address 1
    field(14),          customLabel(14), field(15), customLabel(15),             // custom 1-2
    field(16),          customLabel(16), field(17), customLabel(17),             // custom 3-4
    field(18, 4096),    field(19),       field(20),                              // note, private, category
    field(21),          phoneSlot(6),    field(22), phoneSlot(7),                // phones 6-7
    field(23),          field(24),       field(25), field(26),       field(27),  // address 2
    field(28),          field(29),       field(30), field(31),       field(32),  // address 3
    field(33),          field(34),       field(35), field(36),                   // web page, birthday, chat
    field(37),          customLabel(37), field(38), customLabel(38), field(39),
    customLabel(39),                                                  // custom 5-7
    field(40),          customLabel(40), field(41), customLabel(41),  // custom 8-9
    {0, kMapEnd, 0, 0},
};
// Adding or removing a row breaks this check until the count is changed with it.
static_assert(std::size(QvAddressMap) == 59, "58 rows and the end row");

// The memo text row allows 32767 characters, the same limit MemoLimitForDevice gives the long-memo
// device.
const DefaultMap QvMemoMap[] = {
    {0, kMapStringId, kQvMemoLabels + 0, 32767},
    {1, kMapStringId, kQvMemoLabels + 1, 255},
    {2, kMapStringId, kQvMemoLabels + 2, 255},
    {0, kMapEnd, 0, 0},
};
