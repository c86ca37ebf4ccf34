// The strings the import/export library takes from the library that opens its dialogs: the labels
// of its address and memo fields, the record label of "Specify Import Fields" and the city, state
// and zip code labels of some countries. Both module libraries hold them; the transfer looks them
// up with the module's resources first (CClassicTransfer).
#include "platform/base/Resources.h"

namespace {

constexpr skarn::res::String kHostStrings[] = {
    {192, "Last Name"},     {193, "First Name"},    {194, "Title"},         {195, "Company"},
    {196, "Phone 1"},       {197, "Phone 2"},       {198, "Phone 3"},       {199, "Phone 4"},
    {303, "Phone 5"},       {212, "Phone 1 Label"}, {213, "Phone 2 Label"}, {214, "Phone 3 Label"},
    {215, "Phone 4 Label"}, {302, "Phone 5 Label"}, {201, "Address"},       {202, "City"},
    {203, "State"},         {204, "Zip Code"},      {205, "Country"},       {206, "Note"},
    {207, "Custom 1"},      {208, "Custom 2"},      {209, "Custom 3"},      {210, "Custom 4"},
    {211, "Private"},       {200, "Category"},      {217, "Memo"},          {314, "Record "},
    {355, "Province"},      {356, "Postal Code"},   {357, "Town"},          {358, "County"},
    {359, "Postcode"},
};
constexpr skarn::res::Table kHostTable{kHostStrings, {}};

}  // namespace

SKARN_RESOURCES(kHostTable)
