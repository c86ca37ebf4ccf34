/*
 * Maps a contact to and from a record of the address-book schema. kTextColumns pairs each text
 * column's id and name with the descriptor's getter and setter, so schema creation and both
 * conversions walk the same table, and a new text column needs only a new row there. The private
 * flag and the categories are handled separately from the table. The rest of the file is plain
 * accessors of the descriptor's fields, and most of those fields are not carried by the schema.
 */
#include "outside/contactbase/ContactDescriptor.h"

#include "outside/condworks/IConduitEngine.h"

namespace {

// The columns of "AddressBookDBSchema" this stand-in converts.
struct TextColumn {
  // Column id in the schema; it is used both to define the column and to address its value in a
  // record.
  unsigned long id;
  const char* name;
  // Member pointers used by both conversions; each row's getter and setter must name the same
  // field, or a round trip moves data from one field to another.
  CString (ContactDescriptor::*get)() const;
  void (ContactDescriptor::*set)(const CString&);
};

// Eight text columns: ids 1 to 4 are the name, company and note columns, and 6900 to 7200 step by
// 100 for the four custom fields.
const TextColumn kTextColumns[] = {
    {1, "LastName", &ContactDescriptor::GetLastName, &ContactDescriptor::SetLastName},
    {2, "FirstName", &ContactDescriptor::GetFirstName, &ContactDescriptor::SetFirstName},
    {3, "CompanyName", &ContactDescriptor::GetCompanyName, &ContactDescriptor::SetCompanyName},
    {4, "Note", &ContactDescriptor::GetNote, &ContactDescriptor::SetNote},
    {6900, "Custom1", &ContactDescriptor::GetCustom1, &ContactDescriptor::SetCustom1},
    {7000, "Custom2", &ContactDescriptor::GetCustom2, &ContactDescriptor::SetCustom2},
    {7100, "Custom3", &ContactDescriptor::GetCustom3, &ContactDescriptor::SetCustom3},
    {7200, "Custom4", &ContactDescriptor::GetCustom4, &ContactDescriptor::SetCustom4},
};
// Id of the Boolean "Private" column, kept out of the text table because it has its own type and
// accessors.
constexpr unsigned long kPrivateColumn = 51831;
// Maximum size given to every text column, both in the schema and when each value is added to a
// record.
constexpr unsigned long kTextMax = 0xFFFE;

// Builds the std::string from the stored length rather than from a terminator, so the text keeps
// its full length.
std::string Text(const CString& text) {
  return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

// Columns are added in table order and then Private; every column gets the attribute value 4, and
// only Private gets a view name.
SmartPtr<CSchemaDefinition> IContactDescriptor::CreateSchema(IConduitEngine* engine) {
  SmartPtr<CSchemaDefinition> schema = engine->CreateSchemaDefinition("AddressBookDBSchema");
  for (const TextColumn& column : kTextColumns) {
    schema->AddColumn(
        engine->CreateColumnDefinition(column.id, kTextMax, kColumnVarChar, 4, column.name, nullptr, false)
            .get());
  }
  schema->AddColumn(
      engine->CreateColumnDefinition(kPrivateColumn, 0, kColumnBool, 4, "Private", "Is Private", false)
          .get());
  return schema;
}

// The blob starts empty but not null.
ContactDescriptor::ContactDescriptor() : m_contactBlob(new CBlobPrimitive) {}

// The record gets every text column even when it is empty, then the categories through
// SetSchemaCategories, then Private as true for any nonzero flag.
SmartPtr<CSchemaRecord> ContactDescriptor::ConvertToSchema(CSchemaDefinition* schema) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  for (const TextColumn& column : kTextColumns)
    record->AddVarChar(column.id, Text((this->*column.get)()), kTextMax);
  SetSchemaCategories(record.get(), GetCategories());
  record->AddBool(kPrivateColumn, GetIsPrivate() != 0);
  return record;
}

void ContactDescriptor::ConvertFromSchema(CSchemaRecord* record) {
  // Reads the columns back in the same table order, so conversion is symmetric with
  // ConvertToSchema. The private flag comes back as 1 or 0, so a round trip turns any nonzero
  // value into 1; for example, m_isPrivate 5 is stored as true and read back as 1.
  for (const TextColumn& column : kTextColumns) (this->*column.set)(CString(record->GetVarChar(column.id)));
  SetIsPrivate(record->GetBool(kPrivateColumn) ? 1 : 0);
  SetCategories(GetSchemaCategories(record));
}

// Unlike the other getters this one is not const, but it only returns the stored string.
CString ContactDescriptor::GetCategories() {
  return m_categories;
}
void ContactDescriptor::SetCategories(const CString& value) {
  m_categories = value;
}

// Plain accessors follow; of these fields, only the ones named in kTextColumns, the private flag
// and the categories reach the schema record.
CString ContactDescriptor::GetTitle() const {
  return m_title;
}
CString ContactDescriptor::GetLastName() const {
  return m_lastName;
}
CString ContactDescriptor::GetMiddleName() const {
  return m_middleName;
}
CString ContactDescriptor::GetFirstName() const {
  return m_firstName;
}
CString ContactDescriptor::GetSuffix() const {
  return m_suffix;
}
CString ContactDescriptor::GetNickName() const {
  return m_nickName;
}
CString ContactDescriptor::GetProfession() const {
  return m_profession;
}
CString ContactDescriptor::GetMobile() const {
  return m_mobile;
}
CString ContactDescriptor::GetEmail1() const {
  return m_email1;
}
CString ContactDescriptor::GetEmail2() const {
  return m_email2;
}
CString ContactDescriptor::GetEmail3() const {
  return m_email3;
}
// Anniversary and birthday are kept as short values and are not converted to or from the schema.
short ContactDescriptor::GetAnniversary() const {
  return m_anniversary;
}
short ContactDescriptor::GetBirthday() const {
  return m_birthday;
}
CString ContactDescriptor::GetHomeStreet() const {
  return m_homeStreet;
}
CString ContactDescriptor::GetHomeCity() const {
  return m_homeCity;
}
CString ContactDescriptor::GetHomeState() const {
  return m_homeState;
}
CString ContactDescriptor::GetHomeZip() const {
  return m_homeZip;
}
CString ContactDescriptor::GetHomeCountry() const {
  return m_homeCountry;
}
CString ContactDescriptor::GetHomePhone() const {
  return m_homePhone;
}
CString ContactDescriptor::GetHomeFax() const {
  return m_homeFax;
}
CString ContactDescriptor::GetCompanyName() const {
  return m_companyName;
}
CString ContactDescriptor::GetWorkTitle() const {
  return m_workTitle;
}
CString ContactDescriptor::GetWorkStreet() const {
  return m_workStreet;
}
CString ContactDescriptor::GetWorkCity() const {
  return m_workCity;
}
CString ContactDescriptor::GetWorkState() const {
  return m_workState;
}
CString ContactDescriptor::GetWorkZip() const {
  return m_workZip;
}
CString ContactDescriptor::GetWorkCountry() const {
  return m_workCountry;
}
CString ContactDescriptor::GetWorkPhone() const {
  return m_workPhone;
}
CString ContactDescriptor::GetWorkMobile() const {
  return m_workMobile;
}
CString ContactDescriptor::GetWorkFax() const {
  return m_workFax;
}
CString ContactDescriptor::GetWorkEmail() const {
  return m_workEmail;
}
CString ContactDescriptor::GetAssistantName() const {
  return m_assistantName;
}
CString ContactDescriptor::GetAssistantPhone() const {
  return m_assistantPhone;
}
CString ContactDescriptor::GetOtherStreet() const {
  return m_otherStreet;
}
CString ContactDescriptor::GetOtherCity() const {
  return m_otherCity;
}
CString ContactDescriptor::GetOtherState() const {
  return m_otherState;
}
CString ContactDescriptor::GetOtherZip() const {
  return m_otherZip;
}
CString ContactDescriptor::GetOtherCountry() const {
  return m_otherCountry;
}
CString ContactDescriptor::GetOtherPhone() const {
  return m_otherPhone;
}
CString ContactDescriptor::GetOtherMobile() const {
  return m_otherMobile;
}
CString ContactDescriptor::GetOtherFax() const {
  return m_otherFax;
}
CString ContactDescriptor::GetOtherPager() const {
  return m_otherPager;
}
CString ContactDescriptor::GetCustom1() const {
  return m_custom1;
}
CString ContactDescriptor::GetCustom2() const {
  return m_custom2;
}
CString ContactDescriptor::GetCustom3() const {
  return m_custom3;
}
CString ContactDescriptor::GetCustom4() const {
  return m_custom4;
}
CString ContactDescriptor::GetNote() const {
  return m_note;
}
// A numeric field rather than a string, and not part of the schema record.
unsigned long ContactDescriptor::GetDisplayPhone() const {
  return m_displayPhone;
}
CString ContactDescriptor::GetYomiLastName() const {
  return m_yomiLastName;
}
CString ContactDescriptor::GetYomiFirstName() const {
  return m_yomiFirstName;
}
CString ContactDescriptor::GetYomiCompanyName() const {
  return m_yomiCompanyName;
}
// Stored as an int; ConvertToSchema treats any nonzero value as private.
int ContactDescriptor::GetIsPrivate() const {
  return m_isPrivate;
}
// Returns the pointer to the blob made in the constructor; the schema conversion does not carry
// the blob.
SmartPtr<CBlobPrimitive> ContactDescriptor::GetContactBlob() const {
  return m_contactBlob;
}
CString ContactDescriptor::GetPictureUrl() const {
  return m_pictureUrl;
}
CString ContactDescriptor::GetPictureFileName() const {
  return m_pictureFileName;
}
CString ContactDescriptor::GetPictureMimeType() const {
  return m_pictureMimeType;
}
// The picture and ringtone counters are 64-bit unsigned values and, like the media fields beside
// them, stay outside the schema record.
uint64_t ContactDescriptor::GetPictureSyncCounter() const {
  return m_pictureSyncCounter;
}
CString ContactDescriptor::GetRingtoneUrl() const {
  return m_ringtoneUrl;
}
CString ContactDescriptor::GetRingtoneFileName() const {
  return m_ringtoneFileName;
}
CString ContactDescriptor::GetRingtoneMimeType() const {
  return m_ringtoneMimeType;
}
uint64_t ContactDescriptor::GetRingtoneSyncCounter() const {
  return m_ringtoneSyncCounter;
}
CString ContactDescriptor::GetEnglishName() const {
  return m_englishName;
}
