/*
 * Converts contacts between ContactDescriptor's in-memory fields and records of the
 * "AddressBookDBSchema" schema, and implements the class's accessors and member-wise copying. One
 * table, kTextColumns, pairs each converted text column's ID and name with a getter and a setter
 * pointer, so CreateSchema, ConvertToSchema and ConvertFromSchema all walk the same list. The
 * private flag and the categories are handled beside that table; every other field stays in memory
 * and is never written to a record. Copy construction reuses the assignment operator, so both copy
 * the same set of fields.
 */
#include "agents/contactbase/ContactDescriptor.h"

#include "agents/condworks/IConduitEngine.h"

namespace {

// The columns of "AddressBookDBSchema" this stand-in converts.
struct TextColumn {
  // Column ID used both when defining the column and when writing or reading a record's value.
  unsigned long id;
  // Name given to the engine when the schema is built; records address the column by its ID, not
  // by this name.
  const char* name;
  // Const getter that ConvertToSchema calls through this pointer to fetch the field's text.
  CString (ContactDescriptor::*get)() const;
  // Setter that ConvertFromSchema calls to store the text read back from a record.
  void (ContactDescriptor::*set)(const CString&);
};

// Adding a row adds the column to the schema and to both conversions at once. A row's getter and
// setter must name the same field, or a round trip moves text from one field into another; row
// order is the order in which columns are added and written.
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
// Kept apart from the table because it is a bool column with its own view name.
constexpr unsigned long kPrivateColumn = 51831;
// The same limit goes to each text column definition and to each AddVarChar call, so the two stay
// in step.
constexpr unsigned long kTextMax = 0xFFFE;

std::string Text(const CString& text) {
  // Takes exactly GetLength() characters, so text with an embedded zero character keeps its full
  // length.
  return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

}  // namespace

// Each call makes a new schema from the given engine: the eight text columns in table order, then
// the private column, nine columns in all, with no category column added here.
SmartPtr<CSchemaDefinition> IContactDescriptor::CreateSchema(IConduitEngine* engine) {
  SmartPtr<CSchemaDefinition> schema = engine->CreateSchemaDefinition("AddressBookDBSchema");
  for (const TextColumn& column : kTextColumns) {
    // Text columns get no view name and keepOrder false.
    schema->AddColumn(
        engine->CreateColumnDefinition(column.id, kTextMax, kColumnVarChar, 4, column.name, nullptr, false)
            .get());
  }
  // Unlike the text columns, the private column has maxSize 0 and its own view name.
  schema->AddColumn(
      engine->CreateColumnDefinition(kPrivateColumn, 0, kColumnBool, 4, "Private", "Is Private", false)
          .get());
  return schema;
}

// A new contact gets its own empty blob, so GetContactBlob does not return null unless a null blob
// is set later.
ContactDescriptor::ContactDescriptor() : m_contactBlob(new CBlobPrimitive) {}

SmartPtr<CSchemaRecord> ContactDescriptor::ConvertToSchema(CSchemaDefinition* schema) {
  // The record is made by the schema passed in; the IDs written below are the ones CreateSchema
  // defines.
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  // Each field is read through its getter pointer, copied via Text and written with kTextMax as
  // its limit.
  for (const TextColumn& column : kTextColumns)
    record->AddVarChar(column.id, Text((this->*column.get)()), kTextMax);
  // Categories are passed as one CString; how they are split or stored in the record is up to
  // SetSchemaCategories.
  SetSchemaCategories(record.get(), GetCategories());
  // Any nonzero value becomes true: 2, for example, is written as true.
  record->AddBool(kPrivateColumn, GetIsPrivate() != 0);
  return record;
}

void ContactDescriptor::ConvertFromSchema(CSchemaRecord* record) {
  // Only the eight table fields, the private flag and the categories are overwritten; every other
  // field keeps the value it had before the call.
  for (const TextColumn& column : kTextColumns) (this->*column.set)(CString(record->GetVarChar(column.id)));
  // Narrows the flag to 0 or 1, so a contact that held 2 before ConvertToSchema reads back 1.
  SetIsPrivate(record->GetBool(kPrivateColumn) ? 1 : 0);
  // Categories are set last, after the text fields and the flag, from whatever GetSchemaCategories
  // returns for this record.
  SetCategories(GetSchemaCategories(record));
}

// Non-const, unlike every other getter, because it overrides a non-const base method.
CString ContactDescriptor::GetCategories() {
  return m_categories;
}
void ContactDescriptor::SetCategories(const CString& value) {
  m_categories = value;
}

// Every getter below returns its field as stored, with no formatting or defaulting.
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
// The two date fields are short values returned as stored; this class gives them no calendar
// meaning.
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
// Returned at full unsigned long width; nothing here checks it against the phone fields.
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
// Returned as the stored int, which may be other than 0 or 1 until a schema round trip.
int ContactDescriptor::GetIsPrivate() const {
  return m_isPrivate;
}
// Returns the pointer rather than a separate blob, so changes made through it are seen by every
// contact sharing that blob.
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
// The sync counters are stored and returned unchanged; nothing in this file increments them.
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

// Every setter below stores its argument unchanged, with no trimming or length check; kTextMax is
// applied only when a record is written.
void ContactDescriptor::SetTitle(const CString& value) {
  m_title = value;
}
void ContactDescriptor::SetLastName(const CString& value) {
  m_lastName = value;
}
void ContactDescriptor::SetMiddleName(const CString& value) {
  m_middleName = value;
}
void ContactDescriptor::SetFirstName(const CString& value) {
  m_firstName = value;
}
void ContactDescriptor::SetSuffix(const CString& value) {
  m_suffix = value;
}
void ContactDescriptor::SetNickName(const CString& value) {
  m_nickName = value;
}
void ContactDescriptor::SetProfession(const CString& value) {
  m_profession = value;
}
void ContactDescriptor::SetMobile(const CString& value) {
  m_mobile = value;
}
void ContactDescriptor::SetEmail1(const CString& value) {
  m_email1 = value;
}
void ContactDescriptor::SetEmail2(const CString& value) {
  m_email2 = value;
}
void ContactDescriptor::SetEmail3(const CString& value) {
  m_email3 = value;
}
// Dates are stored as given; no range is checked.
void ContactDescriptor::SetAnniversary(const short& value) {
  m_anniversary = value;
}
void ContactDescriptor::SetBirthday(const short& value) {
  m_birthday = value;
}
void ContactDescriptor::SetHomeStreet(const CString& value) {
  m_homeStreet = value;
}
void ContactDescriptor::SetHomeCity(const CString& value) {
  m_homeCity = value;
}
void ContactDescriptor::SetHomeState(const CString& value) {
  m_homeState = value;
}
void ContactDescriptor::SetHomeZip(const CString& value) {
  m_homeZip = value;
}
void ContactDescriptor::SetHomeCountry(const CString& value) {
  m_homeCountry = value;
}
void ContactDescriptor::SetHomePhone(const CString& value) {
  m_homePhone = value;
}
void ContactDescriptor::SetHomeFax(const CString& value) {
  m_homeFax = value;
}
void ContactDescriptor::SetCompanyName(const CString& value) {
  m_companyName = value;
}
void ContactDescriptor::SetWorkTitle(const CString& value) {
  m_workTitle = value;
}
void ContactDescriptor::SetWorkStreet(const CString& value) {
  m_workStreet = value;
}
void ContactDescriptor::SetWorkCity(const CString& value) {
  m_workCity = value;
}
void ContactDescriptor::SetWorkState(const CString& value) {
  m_workState = value;
}
void ContactDescriptor::SetWorkZip(const CString& value) {
  m_workZip = value;
}
void ContactDescriptor::SetWorkCountry(const CString& value) {
  m_workCountry = value;
}
void ContactDescriptor::SetWorkPhone(const CString& value) {
  m_workPhone = value;
}
void ContactDescriptor::SetWorkMobile(const CString& value) {
  m_workMobile = value;
}
void ContactDescriptor::SetWorkFax(const CString& value) {
  m_workFax = value;
}
void ContactDescriptor::SetWorkEmail(const CString& value) {
  m_workEmail = value;
}
void ContactDescriptor::SetAssistantName(const CString& value) {
  m_assistantName = value;
}
void ContactDescriptor::SetAssistantPhone(const CString& value) {
  m_assistantPhone = value;
}
void ContactDescriptor::SetOtherStreet(const CString& value) {
  m_otherStreet = value;
}
void ContactDescriptor::SetOtherCity(const CString& value) {
  m_otherCity = value;
}
void ContactDescriptor::SetOtherState(const CString& value) {
  m_otherState = value;
}
void ContactDescriptor::SetOtherZip(const CString& value) {
  m_otherZip = value;
}
void ContactDescriptor::SetOtherCountry(const CString& value) {
  m_otherCountry = value;
}
void ContactDescriptor::SetOtherPhone(const CString& value) {
  m_otherPhone = value;
}
void ContactDescriptor::SetOtherMobile(const CString& value) {
  m_otherMobile = value;
}
void ContactDescriptor::SetOtherFax(const CString& value) {
  m_otherFax = value;
}
void ContactDescriptor::SetOtherPager(const CString& value) {
  m_otherPager = value;
}
void ContactDescriptor::SetCustom1(const CString& value) {
  m_custom1 = value;
}
void ContactDescriptor::SetCustom2(const CString& value) {
  m_custom2 = value;
}
void ContactDescriptor::SetCustom3(const CString& value) {
  m_custom3 = value;
}
void ContactDescriptor::SetCustom4(const CString& value) {
  m_custom4 = value;
}
void ContactDescriptor::SetNote(const CString& value) {
  m_note = value;
}
// Stored as given; nothing ties it to a phone field.
void ContactDescriptor::SetDisplayPhone(const unsigned long& value) {
  m_displayPhone = value;
}
void ContactDescriptor::SetYomiLastName(const CString& value) {
  m_yomiLastName = value;
}
void ContactDescriptor::SetYomiFirstName(const CString& value) {
  m_yomiFirstName = value;
}
void ContactDescriptor::SetYomiCompanyName(const CString& value) {
  m_yomiCompanyName = value;
}
// Any int is kept; only ConvertFromSchema reduces it to 0 or 1.
void ContactDescriptor::SetIsPrivate(const int& value) {
  m_isPrivate = value;
}
void ContactDescriptor::SetPictureUrl(const CString& value) {
  m_pictureUrl = value;
}
void ContactDescriptor::SetPictureFileName(const CString& value) {
  m_pictureFileName = value;
}
void ContactDescriptor::SetPictureMimeType(const CString& value) {
  m_pictureMimeType = value;
}
// Stored as given; a value smaller than the current one is accepted.
void ContactDescriptor::SetPictureSyncCounter(const uint64_t& value) {
  m_pictureSyncCounter = value;
}
void ContactDescriptor::SetRingtoneUrl(const CString& value) {
  m_ringtoneUrl = value;
}
void ContactDescriptor::SetRingtoneFileName(const CString& value) {
  m_ringtoneFileName = value;
}
void ContactDescriptor::SetRingtoneMimeType(const CString& value) {
  m_ringtoneMimeType = value;
}
void ContactDescriptor::SetRingtoneSyncCounter(const uint64_t& value) {
  m_ringtoneSyncCounter = value;
}
void ContactDescriptor::SetEnglishName(const CString& value) {
  m_englishName = value;
}

// Shares the given blob with the caller; a null pointer is stored as well.
void ContactDescriptor::SetContactBlob(const SmartPtr<CBlobPrimitive>& value) {
  m_contactBlob = value;
}

// CRefCount is default-constructed rather than copied, so the copy starts with its own base state;
// the blob pointer set in the initialiser is assigned again when the body reuses operator=, so
// construction and assignment copy the same fields.
ContactDescriptor::ContactDescriptor(const ContactDescriptor& other)
    : CRefCount(), IContactDescriptor(other), m_contactBlob(other.m_contactBlob) {
  *this = other;
}

ContactDescriptor& ContactDescriptor::operator=(const ContactDescriptor& other) {
  // Copies nothing, since the base's assignment only returns *this.
  IContactDescriptor::operator=(other);
  m_title = other.m_title;
  m_lastName = other.m_lastName;
  m_middleName = other.m_middleName;
  m_firstName = other.m_firstName;
  m_suffix = other.m_suffix;
  m_nickName = other.m_nickName;
  m_profession = other.m_profession;
  m_mobile = other.m_mobile;
  m_email1 = other.m_email1;
  m_email2 = other.m_email2;
  m_email3 = other.m_email3;
  m_anniversary = other.m_anniversary;
  m_birthday = other.m_birthday;
  m_homeStreet = other.m_homeStreet;
  m_homeCity = other.m_homeCity;
  m_homeState = other.m_homeState;
  m_homeZip = other.m_homeZip;
  m_homeCountry = other.m_homeCountry;
  m_homePhone = other.m_homePhone;
  m_homeFax = other.m_homeFax;
  m_companyName = other.m_companyName;
  m_workTitle = other.m_workTitle;
  m_workStreet = other.m_workStreet;
  m_workCity = other.m_workCity;
  m_workState = other.m_workState;
  m_workZip = other.m_workZip;
  m_workCountry = other.m_workCountry;
  m_workPhone = other.m_workPhone;
  m_workMobile = other.m_workMobile;
  m_workFax = other.m_workFax;
  m_workEmail = other.m_workEmail;
  m_assistantName = other.m_assistantName;
  m_assistantPhone = other.m_assistantPhone;
  m_otherStreet = other.m_otherStreet;
  m_otherCity = other.m_otherCity;
  m_otherState = other.m_otherState;
  m_otherZip = other.m_otherZip;
  m_otherCountry = other.m_otherCountry;
  m_otherPhone = other.m_otherPhone;
  m_otherMobile = other.m_otherMobile;
  m_otherFax = other.m_otherFax;
  m_otherPager = other.m_otherPager;
  m_custom1 = other.m_custom1;
  m_custom2 = other.m_custom2;
  m_custom3 = other.m_custom3;
  m_custom4 = other.m_custom4;
  m_note = other.m_note;
  m_displayPhone = other.m_displayPhone;
  m_yomiLastName = other.m_yomiLastName;
  m_yomiFirstName = other.m_yomiFirstName;
  m_yomiCompanyName = other.m_yomiCompanyName;
  m_pictureUrl = other.m_pictureUrl;
  m_pictureFileName = other.m_pictureFileName;
  m_pictureMimeType = other.m_pictureMimeType;
  m_pictureSyncCounter = other.m_pictureSyncCounter;
  m_ringtoneUrl = other.m_ringtoneUrl;
  m_ringtoneFileName = other.m_ringtoneFileName;
  m_ringtoneMimeType = other.m_ringtoneMimeType;
  m_ringtoneSyncCounter = other.m_ringtoneSyncCounter;
  m_englishName = other.m_englishName;
  // Categories and the private flag are copied too, so a copy converts to the same record.
  m_categories = other.m_categories;
  m_isPrivate = other.m_isPrivate;
  // Goes through the virtual setter: during assignment a subclass override runs, while during copy
  // construction this class's own version runs.
  SetContactBlob(other.m_contactBlob);
  // The reserved words have no accessors; in this code only construction and assignment set them.
  m_reserved1 = other.m_reserved1;
  m_reserved2 = other.m_reserved2;
  // Returns *this for chaining; self-assignment copies each field onto itself.
  return *this;
}
