// The address plug-in's part of the contact descriptor: setters, copying and assignment.
#include "outside/contactbase/ContactDescriptor.h"

// Each setter stores its argument in the matching member by plain assignment with no check, so
// empty strings and zero values are kept exactly as given.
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
// The display phone is stored unchanged, and nothing here checks it against the phone fields set
// above.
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
// The setter takes an int and assigns it without mapping it to 0 or 1.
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
// The picture and ringtone sync counters are 64-bit values copied in as given, and nothing in this
// file increments them.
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

// The member takes the same pointer the caller holds, so the descriptor refers to the caller's
// blob object.
void ContactDescriptor::SetContactBlob(const SmartPtr<CBlobPrimitive>& value) {
  m_contactBlob = value;
}

// Copy construction starts the reference count fresh through CRefCount's default constructor
// instead of taking the source's count. It then copies the IContactDescriptor base and leaves
// every remaining member to operator=. That call sets the blob a second time, to the same pointer
// the initializer list already gave it.
ContactDescriptor::ContactDescriptor(const ContactDescriptor& other)
    : CRefCount(), IContactDescriptor(other), m_contactBlob(other.m_contactBlob) {
  *this = other;
}

// Assignment copies the base part first, then each member in turn. A member added to the class
// must be added here too, or assignment leaves it unchanged and copy construction leaves it at its
// default.
ContactDescriptor& ContactDescriptor::operator=(const ContactDescriptor& other) {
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
  // Categories and the reserved members have no setter in this file but are copied like the rest.
  m_categories = other.m_categories;
  m_isPrivate = other.m_isPrivate;
  // The blob goes through SetContactBlob, so after assignment both descriptors refer to the same
  // blob object.
  SetContactBlob(other.m_contactBlob);
  m_reserved1 = other.m_reserved1;
  m_reserved2 = other.m_reserved2;
  return *this;
}
