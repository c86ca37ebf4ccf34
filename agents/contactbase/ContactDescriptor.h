// Stand-in for the outside contact library (ContactBase): the in-memory form of one contact that
// the address agents pass between the desktop table, the handheld and the sync engine, with its
// getters, setters, copying, assignment and schema conversions.
#pragma once

#include <cstdint>

#include "agents/deskbase/IPimDescriptor.h"

// Only declared here; CreateSchema takes a pointer, so the full engine type is needed only where
// the schema is built.
class IConduitEngine;

// Adds the schema builder to the descriptor interface and gives it copy operations that carry no
// state of their own.
class IContactDescriptor : public IPimDescriptor {
 public:
  // "AddressBookDBSchema": the contact's columns, made by the engine.
  static SmartPtr<CSchemaDefinition> CreateSchema(IConduitEngine* engine);

 protected:
  // Protected, so only subclasses can construct, copy or assign the interface part of a
  // descriptor.
  IContactDescriptor() = default;
  // Default-constructs both bases instead of copying them, so a copy starts with fresh base state
  // rather than the source's.
  IContactDescriptor(const IContactDescriptor&) : CRefCount(), IPimDescriptor() {}
  // Assigns nothing, so assigning a descriptor leaves its base state as it was.
  IContactDescriptor& operator=(const IContactDescriptor&) { return *this; }
};

// Holds one contact as plain members. The trailing numbers give each method's place in the virtual
// order, which follows declaration order, so a virtual inserted before the end shifts every later
// number; each setter sits 62 places before its getter, e.g. SetTitle at 6 and GetTitle at 68.
class ContactDescriptor : public IContactDescriptor {
 public:
  // Leaves text fields empty and numbers at 0, and gives the contact a new empty blob.
  ContactDescriptor();
  // Shares other's blob and copies every other field through operator=.
  ContactDescriptor(const ContactDescriptor& other);
  // Copies every field, reserved words included; the blob is shared, not duplicated.
  ContactDescriptor& operator=(const ContactDescriptor& other);

  // Writes the eight table-driven text fields, the categories and the private flag into a new
  // record of the given schema.
  SmartPtr<CSchemaRecord> ConvertToSchema(CSchemaDefinition* schema) override;  // 0
  // Overwrites only what ConvertToSchema writes; all other fields keep their values.
  void ConvertFromSchema(CSchemaRecord* record) override;                       // 1
  // Not const, matching the base declaration it overrides.
  CString GetCategories() override;                                             // 4
  // Stores the categories as one text; no parsing happens here.
  void SetCategories(const CString& value) override;                            // 5
  // Setters store their argument unchanged; none trims, checks length or rejects empty text.
  virtual void SetTitle(const CString& value);                                  // 6
  virtual void SetLastName(const CString& value);                               // 7
  virtual void SetMiddleName(const CString& value);                             // 8
  // First name reaches the schema as column 2, after last name as column 1.
  virtual void SetFirstName(const CString& value);                              // 9
  virtual void SetSuffix(const CString& value);                                 // 10
  virtual void SetNickName(const CString& value);                               // 11
  virtual void SetProfession(const CString& value);                             // 12
  virtual void SetMobile(const CString& value);                                 // 13
  virtual void SetEmail1(const CString& value);                                 // 14
  virtual void SetEmail2(const CString& value);                                 // 15
  virtual void SetEmail3(const CString& value);                                 // 16
  // The two date fields are plain shorts; their encoding is left to callers.
  virtual void SetAnniversary(const short& value);                              // 17
  virtual void SetBirthday(const short& value);                                 // 18
  virtual void SetHomeStreet(const CString& value);                             // 19
  virtual void SetHomeCity(const CString& value);                               // 20
  virtual void SetHomeState(const CString& value);                              // 21
  virtual void SetHomeZip(const CString& value);                                // 22
  virtual void SetHomeCountry(const CString& value);                            // 23
  virtual void SetHomePhone(const CString& value);                              // 24
  virtual void SetHomeFax(const CString& value);                                // 25
  // Company name is one of the fields that reaches the schema, as column 3.
  virtual void SetCompanyName(const CString& value);                            // 26
  virtual void SetWorkTitle(const CString& value);                              // 27
  virtual void SetWorkStreet(const CString& value);                             // 28
  virtual void SetWorkCity(const CString& value);                               // 29
  virtual void SetWorkState(const CString& value);                              // 30
  virtual void SetWorkZip(const CString& value);                                // 31
  virtual void SetWorkCountry(const CString& value);                            // 32
  virtual void SetWorkPhone(const CString& value);                              // 33
  virtual void SetWorkMobile(const CString& value);                             // 34
  virtual void SetWorkFax(const CString& value);                                // 35
  virtual void SetWorkEmail(const CString& value);                              // 36
  virtual void SetAssistantName(const CString& value);                          // 37
  virtual void SetAssistantPhone(const CString& value);                         // 38
  virtual void SetOtherStreet(const CString& value);                            // 39
  virtual void SetOtherCity(const CString& value);                              // 40
  virtual void SetOtherState(const CString& value);                             // 41
  virtual void SetOtherZip(const CString& value);                               // 42
  virtual void SetOtherCountry(const CString& value);                           // 43
  virtual void SetOtherPhone(const CString& value);                             // 44
  virtual void SetOtherMobile(const CString& value);                            // 45
  virtual void SetOtherFax(const CString& value);                               // 46
  virtual void SetOtherPager(const CString& value);                             // 47
  // Custom1 to Custom4 go to schema columns 6900, 7000, 7100 and 7200 in that order.
  virtual void SetCustom1(const CString& value);                                // 48
  virtual void SetCustom2(const CString& value);                                // 49
  virtual void SetCustom3(const CString& value);                                // 50
  virtual void SetCustom4(const CString& value);                                // 51
  // The note is written to schema column 4.
  virtual void SetNote(const CString& value);                                   // 52
  // Taken by const reference and stored at full unsigned long width.
  virtual void SetDisplayPhone(const unsigned long& value);                     // 53
  virtual void SetYomiLastName(const CString& value);                           // 54
  virtual void SetYomiFirstName(const CString& value);                          // 55
  virtual void SetYomiCompanyName(const CString& value);                        // 56
  // Any int is kept; only ConvertFromSchema narrows it to 0 or 1.
  virtual void SetIsPrivate(const int& value);                                  // 57
  // Stores the pointer given, null included, so the blob is shared with the caller.
  virtual void SetContactBlob(const SmartPtr<CBlobPrimitive>& value);           // 58
  virtual void SetPictureUrl(const CString& value);                             // 59
  virtual void SetPictureFileName(const CString& value);                        // 60
  virtual void SetPictureMimeType(const CString& value);                        // 61
  // Counters are 64-bit; no method of this class increments or compares them.
  virtual void SetPictureSyncCounter(const uint64_t& value);                    // 62
  virtual void SetRingtoneUrl(const CString& value);                            // 63
  virtual void SetRingtoneFileName(const CString& value);                       // 64
  virtual void SetRingtoneMimeType(const CString& value);                       // 65
  virtual void SetRingtoneSyncCounter(const uint64_t& value);                   // 66
  // The last setter; the getters follow in the same field order.
  virtual void SetEnglishName(const CString& value);                            // 67
  // Getters are const and return the stored value by value.
  virtual CString GetTitle() const;                                             // 68
  virtual CString GetLastName() const;                                          // 69
  virtual CString GetMiddleName() const;                                        // 70
  virtual CString GetFirstName() const;                                         // 71
  virtual CString GetSuffix() const;                                            // 72
  virtual CString GetNickName() const;                                          // 73
  virtual CString GetProfession() const;                                        // 74
  virtual CString GetMobile() const;                                            // 75
  virtual CString GetEmail1() const;                                            // 76
  virtual CString GetEmail2() const;                                            // 77
  virtual CString GetEmail3() const;                                            // 78
  // Returned as stored; 0 until set.
  virtual short GetAnniversary() const;                                         // 79
  virtual short GetBirthday() const;                                            // 80
  virtual CString GetHomeStreet() const;                                        // 81
  virtual CString GetHomeCity() const;                                          // 82
  virtual CString GetHomeState() const;                                         // 83
  virtual CString GetHomeZip() const;                                           // 84
  virtual CString GetHomeCountry() const;                                       // 85
  virtual CString GetHomePhone() const;                                         // 86
  virtual CString GetHomeFax() const;                                           // 87
  virtual CString GetCompanyName() const;                                       // 88
  virtual CString GetWorkTitle() const;                                         // 89
  virtual CString GetWorkStreet() const;                                        // 90
  virtual CString GetWorkCity() const;                                          // 91
  virtual CString GetWorkState() const;                                         // 92
  virtual CString GetWorkZip() const;                                           // 93
  virtual CString GetWorkCountry() const;                                       // 94
  virtual CString GetWorkPhone() const;                                         // 95
  virtual CString GetWorkMobile() const;                                        // 96
  virtual CString GetWorkFax() const;                                           // 97
  virtual CString GetWorkEmail() const;                                         // 98
  virtual CString GetAssistantName() const;                                     // 99
  virtual CString GetAssistantPhone() const;                                    // 100
  virtual CString GetOtherStreet() const;                                       // 101
  virtual CString GetOtherCity() const;                                         // 102
  virtual CString GetOtherState() const;                                        // 103
  virtual CString GetOtherZip() const;                                          // 104
  virtual CString GetOtherCountry() const;                                      // 105
  virtual CString GetOtherPhone() const;                                        // 106
  virtual CString GetOtherMobile() const;                                       // 107
  virtual CString GetOtherFax() const;                                          // 108
  virtual CString GetOtherPager() const;                                        // 109
  virtual CString GetCustom1() const;                                           // 110
  virtual CString GetCustom2() const;                                           // 111
  virtual CString GetCustom3() const;                                           // 112
  virtual CString GetCustom4() const;                                           // 113
  virtual CString GetNote() const;                                              // 114
  // 0 until set.
  virtual unsigned long GetDisplayPhone() const;                                // 115
  virtual CString GetYomiLastName() const;                                      // 116
  virtual CString GetYomiFirstName() const;                                     // 117
  virtual CString GetYomiCompanyName() const;                                   // 118
  // Returned as the stored int, not as a bool.
  virtual int GetIsPrivate() const;                                             // 119
  // Returns the shared pointer; a change made through it is seen by every contact holding the same
  // blob.
  virtual SmartPtr<CBlobPrimitive> GetContactBlob() const;                      // 120
  virtual CString GetPictureUrl() const;                                        // 121
  virtual CString GetPictureFileName() const;                                   // 122
  virtual CString GetPictureMimeType() const;                                   // 123
  // 0 until SetPictureSyncCounter or assignment changes it.
  virtual uint64_t GetPictureSyncCounter() const;                               // 124
  virtual CString GetRingtoneUrl() const;                                       // 125
  virtual CString GetRingtoneFileName() const;                                  // 126
  virtual CString GetRingtoneMimeType() const;                                  // 127
  virtual uint64_t GetRingtoneSyncCounter() const;                              // 128
  virtual CString GetEnglishName() const;                                       // 129

 private:
  // Text fields start empty; of these only LastName, FirstName, CompanyName, Note and Custom1 to
  // Custom4 reach a schema record.
  CString m_title;
  CString m_lastName;
  CString m_middleName;
  CString m_firstName;
  CString m_suffix;
  CString m_nickName;
  CString m_profession;
  CString m_mobile;
  // Three separate e-mail texts; none is written to a schema record.
  CString m_email1;
  CString m_email2;
  CString m_email3;
  // Date fields default to 0.
  short m_anniversary = 0;
  short m_birthday = 0;
  // Home, work and other address blocks are kept as separate texts and stay in memory only.
  CString m_homeStreet;
  CString m_homeCity;
  CString m_homeState;
  CString m_homeZip;
  CString m_homeCountry;
  CString m_homePhone;
  CString m_homeFax;
  CString m_companyName;
  CString m_workTitle;
  CString m_workStreet;
  CString m_workCity;
  CString m_workState;
  CString m_workZip;
  CString m_workCountry;
  CString m_workPhone;
  CString m_workMobile;
  CString m_workFax;
  CString m_workEmail;
  CString m_assistantName;
  CString m_assistantPhone;
  CString m_otherStreet;
  CString m_otherCity;
  CString m_otherState;
  CString m_otherZip;
  CString m_otherCountry;
  CString m_otherPhone;
  CString m_otherMobile;
  CString m_otherFax;
  CString m_otherPager;
  CString m_custom1;
  CString m_custom2;
  CString m_custom3;
  CString m_custom4;
  // Written to schema column 4 and read back from it.
  CString m_note;
  // Defaults to 0; kept beside the text fields and copied with them.
  unsigned long m_displayPhone = 0;
  // Yomi fields are plain texts copied by assignment; no conversion uses them.
  CString m_yomiLastName;
  CString m_yomiFirstName;
  CString m_yomiCompanyName;
  // Picture fields: three texts and a counter, copied by assignment but never written to a schema
  // record.
  CString m_pictureUrl;
  CString m_pictureFileName;
  CString m_pictureMimeType;
  uint64_t m_pictureSyncCounter = 0;
  // Ringtone fields mirror the picture fields and likewise stay in memory only.
  CString m_ringtoneUrl;
  CString m_ringtoneFileName;
  CString m_ringtoneMimeType;
  uint64_t m_ringtoneSyncCounter = 0;
  // Kept in memory only; copied by assignment.
  CString m_englishName;
  // Categories as one text, read and set only through GetCategories and SetCategories in the
  // conversions.
  CString m_categories;
  // An int rather than a bool, so it can hold values other than 0 and 1 until a schema round trip.
  int m_isPrivate = 0;
  // Reference-held blob; non-null after default construction, and shared rather than duplicated
  // when the contact is copied.
  SmartPtr<CBlobPrimitive> m_contactBlob;
  // No accessors; 0 after construction and changed only by assignment.
  unsigned int m_reserved1 = 0;
  // Same rules as m_reserved1.
  unsigned int m_reserved2 = 0;
};
