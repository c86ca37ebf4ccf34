// Field numbers, status flags and constants of the record tables.
#pragma once

#include "outside/tabula/RepeatRule.h"
#include "outside/tabula/Result.h"
#include "platform/base/WinTypes.h"

// "No date": no due date of a task, no end date of a repeat rule, no further occurrence
// (31 December 2031 23:59:59 Pacific time).
constexpr __int64 TABULA_NO_DATE = skarn::tabula::kNoDate;

// Records append with this placement when they have no place on the handheld yet.
constexpr int TABULA_NO_PLACEMENT = 0x7FFFFFFF;

// Record status flags; the archive state is a separate bit (SetArchiveBit).
enum eRecordStatus { eStatusClear = 0, eStatusNew = 1, eStatusModified = 2, eStatusDeleted = 4 };

// Field numbers shared by every table.
enum eDbField {
  eDbRecordID = 0,
  eDbStatus = 1,
  eDbPlacement = 2,
  eDbPrivate = 3,
  eDbCategories = 4,
  eDbNote = 5
};

// Date Book record fields.
enum eDateField {
  eDateRecordID = 0,
  eDateStatus = 1,
  eDatePlacement = 2,
  eDatePrivate = 3,
  eDateCategories = 4,
  eDateNote = 5,
  eDateStart = 6,
  eDateEnd = 7,
  eDateUntimed = 8,
  eDateRepeat = 9,
  eDateDescription = 11,
  eDateAlarm = 12,
  eDateAlarmAdvance = 13,
  eDateAlarmUnit = 14,
  eDateLocation = 15,
  eDateTimeZone = 16,
  eDateFieldCount = 17
};

enum eAlarmUnit { eAlarmMinutes = 0, eAlarmHours = 1, eAlarmDays = 2 };

// To Do record fields.
enum eTodoField {
  eTodoRecordID = 0,
  eTodoStatus = 1,
  eTodoPlacement = 2,
  eTodoPrivate = 3,
  eTodoCategories = 4,
  eTodoNote = 5,
  eTodoDescription = 6,
  eTodoDueDate = 7,
  eTodoCompleted = 8,
  eTodoPriority = 9,
  eTodoBlob = 10,  // desktop blob kept for the sync plug-ins
  eTodoCompleteDate = 11,
  eTodoFieldCount = 12
};

// Memo record fields: the memo text is the note field.
enum eMemoField {
  eMemoRecordID = 0,
  eMemoStatus = 1,
  eMemoPlacement = 2,
  eMemoPrivate = 3,
  eMemoCategories = 4,
  eMemoText = 5,
  eMemoExtra = 6,  // blob kept for the handheld
  eMemoFieldCount = 7
};

// Address record fields (texts unless said otherwise).
enum eAddrField {
  eAddrRecordID = 0,
  eAddrStatus = 1,
  eAddrPlacement = 2,
  eAddrPrivate = 3,
  eAddrCategories = 4,
  eAddrNote = 5,
  eAddrPrefix = 6,
  eAddrFirstName = 7,
  eAddrMiddleName = 8,
  eAddrLastName = 9,
  eAddrSuffix = 10,
  eAddrNickname = 11,
  eAddrAnniversary = 12,  // date
  eAddrBirthday = 13,     // date
  eAddrProfession = 14,
  eAddrCompany = 15,
  eAddrJobTitle = 16,
  eAddrAssistantName = 17,
  eAddrAssistantPhone = 18,
  eAddrAddress1 = 19,    // 19-23 street, city, state, postal code, country
  eAddrAddress2 = 24,    // 24-28
  eAddrAddress3 = 29,    // 29-33
  eAddrPhoneFirst = 34,  // earlier format: phone slots 1-7 in 34-40; later format: 34 + label index
  eAddrPhoneLast = 47,
  eAddrCustom1 = 48,       // 48-51 custom fields 1-4
  eAddrDisplayPhone = 52,  // integer: slot 1-7 (earlier format) or phone field (later format)
  eAddrPhoneLabel1 = 53,   // integers 53-59: label ids of phone slots 1-7
  eAddrChat1 = 63,
  eAddrChat2 = 64,
  eAddrChatLabel1 = 65,  // integers
  eAddrChatLabel2 = 66,
  eAddrWeb = 67,
  eAddrCustom5 = 68,        // 68-72 custom fields 5-9
  eAddrReminder = 78,       // boolean
  eAddrReminderValue = 79,  // integer
  eAddrPhoneOrder = 80,     // text: later format, the order and labels the phones came with
  eAddrPicture = 81,        // blob
  eAddrExtra = 84,          // blob kept for the handheld
  eAddrAddressLabel1 = 85,  // integers 85-87
  eAddrAdditionalName = 90,
  eAddrFieldCount = 91
};

enum eDayIndex { eSunday = 0, eMonday, eTuesday, eWednesday, eThursday, eFriday, eSaturday };
enum eWeekIndex { eFirstWeek = 0, eSecondWeek, eThirdWeek, eFourthWeek, eLastWeek };

// Results of the repeating-event searches beyond 0 and the engine's codes.
constexpr int TABULA_EXCEPTION_DATE = -5;  // the occurrence found falls on an exception date
constexpr int TABULA_NO_MORE = -1;         // no (further) record or occurrence
