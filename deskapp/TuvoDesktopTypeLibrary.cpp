/*
 * Describes the desktop's type library as data and registers it with COM. TuvoDesktopLib builds
 * one static TypeLibDesc on first call from the interface descriptions, nine coclasses and the
 * seven enumeration tables defined here. UseTuvoDesktopLibAsOwn and UseTuvoDesktopLibAsClient
 * create a single process-wide TypeLibRegistration, and whichever of them runs first sets its role
 * for good. RegisterLibraryOfProgram loads the library through LoadRegTypeLib while a temporary
 * registration keeps it known, then writes its registry entries under this executable's path.
 * UnregisterLibraryOfProgram removes those entries by id, version and locale.
 */
#include "deskapp/TuvoDesktopTypeLibrary.h"

#include <memory>

#include "deskapp/DesktopInterfaces.h"
#include "platform/base/Modules.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

using skarn::com::EnumDesc;

// Each name is paired with its constant from DesktopErrorCodes.h, so the order of this list sets
// no value; a code left out of it is missing from the library's EnumDesktopErrorCodes.
const EnumDesc kErrorCodes{GUID_NULL,
                           "EnumDesktopErrorCodes",
                           "",
                           {{"errRecordAlreadyDeleted", errRecordAlreadyDeleted},
                            {"errInvalidDate", errInvalidDate},
                            {"errInvalidCookie", errInvalidCookie},
                            {"errInvalidCommandId", errInvalidCommandId},
                            {"errBandIdAlreadyExists", errBandIdAlreadyExists},
                            {"errInsertBandFailed", errInsertBandFailed},
                            {"errNoExtensionObjectModel", errNoExtensionObjectModel},
                            {"errEventAlarmNotSet", errEventAlarmNotSet},
                            {"errInvalidExpenseType", errInvalidExpenseType},
                            {"errInvalidPaymentType", errInvalidPaymentType},
                            {"errInvalidCurrencyType", errInvalidCurrencyType},
                            {"errInvalidRecordId", errInvalidRecordId},
                            {"errCustomCurrencyNotFound", errCustomCurrencyNotFound},
                            {"errMaxCategories", errMaxCategories},
                            {"errCategoryExists", errCategoryExists},
                            {"errInvalidCategory", errInvalidCategory},
                            {"errIndexOutOfRange", errIndexOutOfRange},
                            {"errInvalidCategoryName", errInvalidCategoryName},
                            {"errInvalidPriority", errInvalidPriority},
                            {"errInvalidRepeatInterval", errInvalidRepeatInterval},
                            {"errInvalidAlarmUnit", errInvalidAlarmUnit},
                            {"errInvalidAlarmTime", errInvalidAlarmTime},
                            {"errInvalidCustomTextIndex", errInvalidCustomTextIndex},
                            {"errInvalidPhoneIndex", errInvalidPhoneIndex},
                            {"errInvalidPhoneLabelType", errInvalidPhoneLabelType},
                            {"errInvalidPrivateFlag", errInvalidPrivateFlag},
                            {"errInvalidCompletedFlag", errInvalidCompletedFlag},
                            {"errToDoRequiredFieldEmpty", errToDoRequiredFieldEmpty},
                            {"errAddressRequiredFieldEmpty", errAddressRequiredFieldEmpty},
                            {"errAgendoRequiredFieldEmpty", errAgendoRequiredFieldEmpty},
                            {"errJotterRequiredFieldEmpty", errJotterRequiredFieldEmpty},
                            {"errExpenseRequiredFieldEmpty", errExpenseRequiredFieldEmpty},
                            {"errEndDateEarlier", errEndDateEarlier},
                            {"errMultipleDays", errMultipleDays},
                            {"errInvalidUntimedFlag", errInvalidUntimedFlag},
                            {"errInvalidAlarmFlag", errInvalidAlarmFlag},
                            {"errInvalidArchiveFlag", errInvalidArchiveFlag},
                            {"errInvalidPaneIndex", errInvalidPaneIndex},
                            {"errInvalidElementColorIndex", errInvalidElementColorIndex},
                            {"errInvalidTextColorIndex", errInvalidTextColorIndex},
                            {"errInvalidRepeatType", errInvalidRepeatType},
                            {"errInvalidDaysMask", errInvalidDaysMask},
                            {"errAddExceptionFailed", errAddExceptionFailed},
                            {"errRemoveExceptionFailed", errRemoveExceptionFailed},
                            {"errInvalidExpenseAmount", errInvalidExpenseAmount},
                            {"errRepeatEndDateEarlier", errRepeatEndDateEarlier},
                            {"errInvalidEnableFlag", errInvalidEnableFlag},
                            {"errInvalidProgressBarSteps", errInvalidProgressBarSteps},
                            {"errInvalidWeekBegin", errInvalidWeekBegin},
                            {"errInvalidDataFileFlag", errInvalidDataFileFlag},
                            {"errInvalidConfirmOnDeleteFlag", errInvalidConfirmOnDeleteFlag},
                            {"errInvalidDayBegin", errInvalidDayBegin}}};
// The values are single bits (1, 2, 4, 8), taken from the header's EnumPimIdentifiers.
const EnumDesc kPimIdentifiers{GUID_NULL,
                               "EnumPimIdentifiers",
                               "",
                               {{"ePimAddressBook", ePimAddressBook},
                                {"ePimJotter", ePimJotter},
                                {"ePimAgendo", ePimAgendo},
                                {"ePimToDo", ePimToDo}}};
// Expense and NotePad have creator ids here but no entry in kPimIdentifiers.
const EnumDesc kCreatorIds{GUID_NULL,
                           "EnumCreatorIds",
                           "",
                           {{"cidAddressBook", cidAddressBook},
                            {"cidJotter", cidJotter},
                            {"cidAgendo", cidAgendo},
                            {"cidToDo", cidToDo},
                            {"cidExpense", cidExpense},
                            {"cidNotePad", cidNotePad}}};
// Values are written as literals, 0 to 12 in order, with ecMinimum and ecMaximum at the two ends
// of the run.
const EnumDesc kElementColor{GUID_NULL,
                             "EnumElementColor",
                             "",
                             {{"ecMinimum", 0},
                              {"ecToolbar", 1},
                              {"ecGridlines", 2},
                              {"ecHeader", 3},
                              {"ecHeaderSecondary", 4},
                              {"ecContent", 5},
                              {"ecContentSecondary", 6},
                              {"ecFrame", 7},
                              {"ecFrameBackground", 8},
                              {"ecEvent", 9},
                              {"ecSelection", 10},
                              {"ecTodaysDate", 11},
                              {"ecMaximum", 12}}};
// Starts at 100, so a text-colour value (100 to 110) never equals an element-colour value (0 to
// 12). There is no Gridlines or Frame entry, so the same name can carry a different offset: Header
// is 3 in kElementColor but 102 here.
const EnumDesc kElementTextColor{GUID_NULL,
                                 "EnumElementTextColor",
                                 "",
                                 {{"etcMinimum", 100},
                                  {"etcToolbar", 101},
                                  {"etcHeader", 102},
                                  {"etcHeaderSecondary", 103},
                                  {"etcContent", 104},
                                  {"etcContentSecondary", 105},
                                  {"etcFrameBackground", 106},
                                  {"etcEvent", 107},
                                  {"etcSelection", 108},
                                  {"etcTodaysDate", 109},
                                  {"etcMaximum", 110}}};
// Each value is a single bit; 0x800 is skipped between Portuguese and Japanese.
const EnumDesc kLanguage{GUID_NULL,
                         "EnumLanguage",
                         "",
                         {{"langEnglish", 0x10},
                          {"langFrench", 0x20},
                          {"langGerman", 0x40},
                          {"langSpanish", 0x80},
                          {"langItalian", 0x100},
                          {"langDutch", 0x200},
                          {"langPortuguese", 0x400},
                          {"langJapanese", 0x1000}}};
// Numbered 1 to 3 from the header's EnumPrivacyState, so 0 has no name.
const EnumDesc kPrivacyState{GUID_NULL,
                             "EnumPrivacyState",
                             "",
                             {{"prvHidden", prvHidden}, {"prvMasked", prvMasked}, {"prvShown", prvShown}}};

// The description is made before the registration that refers to it, so that at exit it is
// taken down after it.
std::unique_ptr<skarn::com::TypeLibRegistration>& Registration() {
  // Kept only for the construction-order side effect, hence [[maybe_unused]].
  [[maybe_unused]] static const skarn::com::TypeLibDesc& described = TuvoDesktopLib();
  // Starts empty; only the two Use... functions fill it, and once it is filled neither of them
  // replaces it.
  static std::unique_ptr<skarn::com::TypeLibRegistration> registration;
  return registration;
}

}  // namespace

// A function-local static built on the first call. Later calls return the same object, so the
// pointers that registrations keep remain valid, and its libid, version and locale are what
// LoadRegTypeLib and UnRegisterTypeLib are given.
const skarn::com::TypeLibDesc& TuvoDesktopLib() {
  using skarn::com::CoClassDesc;
  // The interface list names each described interface once, and the coclasses point at the same
  // Describe... results. IDesktopApplication is listed but is not passed to any coclass, and
  // DesktopApplication takes IDesktopApplication2 instead.
  static const skarn::com::TypeLibDesc lib{
      LIBID_TuvoDesktop,
      "TuvoDesktop",
      1,
      0,
      1033,
      "Tuvo Desktop 4.1 - Application",
      {&DescribeApplicationEvents(), &DescribeDesktopUiEvents(), &DescribeIPimDropTargetUnused(),
       &DescribeIDesktopApplication(), &DescribeIDesktopApplication2(), &DescribeIDesktopAddinManager(),
       &DescribeIUsers(), &DescribeIUser(), &DescribeIDesktopUi(), &DescribeIUiTheme(), &DescribeIStatusBar(),
       &DescribeIDesktopOptions()},
      {CoClassDesc(CLSID_DesktopApplication, "DesktopApplication", "DesktopApplication Class",
                   &DescribeIDesktopApplication2(), &DescribeApplicationEvents()),
       CoClassDesc(CLSID_AddinManager, "AddinManager", "AddinManager Class", &DescribeIDesktopAddinManager()),
       CoClassDesc(CLSID_User, "User", "User Class", &DescribeIUser()),
       CoClassDesc(CLSID_Users, "Users", "Users Class", &DescribeIUsers()),
       CoClassDesc(CLSID_DesktopUi, "DesktopUi", "DesktopUi Class", &DescribeIDesktopUi(),
                   &DescribeDesktopUiEvents()),
       CoClassDesc(CLSID_UiTheme, "UiTheme", "UiTheme Class", &DescribeIUiTheme()),
       CoClassDesc(CLSID_StatusBar, "StatusBar", "StatusBar Class", &DescribeIStatusBar()),
       CoClassDesc(CLSID_TuvoDesktopOptionsObj, "TuvoDesktopOptionsObj", "DesktopOptions Class",
                   &DescribeIDesktopOptions(), nullptr, true),
       CoClassDesc(CLSID_TuvoDropTargetObj, "TuvoDropTargetObj", "QvDropTarget Class",
                   &DescribeIPimDropTargetUnused())},
      {&kErrorCodes, &kPimIdentifiers, &kCreatorIds, &kElementColor, &kElementTextColor, &kLanguage,
       &kPrivacyState}};
  return lib;
}

// Does nothing if either role is already set, so a later call cannot turn a client registration
// into an owner one, or the reverse.
void UseTuvoDesktopLibAsOwn() {
  if (!Registration()) Registration() = std::make_unique<skarn::com::TypeLibRegistration>(TuvoDesktopLib());
}

void UseTuvoDesktopLibAsClient() {
  // Differs from UseTuvoDesktopLibAsOwn only in passing Role::Used.
  if (!Registration())
    Registration() = std::make_unique<skarn::com::TypeLibRegistration>(
        TuvoDesktopLib(), skarn::com::TypeLibRegistration::Role::Used);
}

// Takes the owner role first, unless a client registration already exists, then writes the
// registry. RegisterLibraryOfProgram adds its own temporary registration in either case.
HRESULT RegisterTuvoDesktopLib() {
  UseTuvoDesktopLibAsOwn();
  return RegisterLibraryOfProgram(TuvoDesktopLib());
}

// A LoadRegTypeLib failure is returned unchanged, before the module path is read; otherwise the
// result is RegisterTypeLib's.
HRESULT RegisterLibraryOfProgram(const skarn::com::TypeLibDesc& lib) {
  // Known to the process while it is written, whoever else registered it.
  skarn::com::TypeLibRegistration known(lib, skarn::com::TypeLibRegistration::Role::Used);
  ITypeLib* typeLib = nullptr;
  HRESULT hr = LoadRegTypeLib(lib.libid, lib.majorVersion, lib.minorVersion, lib.lcid, &typeLib);
  if (FAILED(hr)) return hr;
  // Zero-filled buffer. The null module handle in the next call names the running executable, so
  // the library is registered against this program's own file.
  char path[MAX_PATH] = {};
  ::GetModuleFileName(nullptr, path, sizeof path);
  // RegisterTypeLib takes a wide string, so the path is converted first.
  std::u16string widePath = skarn::com::Utf8ToUtf16(path);
  hr = ::RegisterTypeLib(typeLib, widePath.c_str(), nullptr);
  // Released whether or not RegisterTypeLib succeeded; that call's hr is what is returned.
  typeLib->Release();
  return hr;
}

// Needs no path: the entry is found by libid, version and locale alone, for the 32-bit system
// kind.
HRESULT UnregisterLibraryOfProgram(const skarn::com::TypeLibDesc& lib) {
  return ::UnRegisterTypeLib(lib.libid, lib.majorVersion, lib.minorVersion, lib.lcid, SYS_WIN32);
}
