// The desktop's type library "TuvoDesktop" 1.0: its enumerations, event interfaces, dual
// interfaces and coclasses. The desktop owns it; a program that drives the desktop from another
// process names it as a library it uses, so calls are marshalled from the same descriptions.
#pragma once

#include "platform/com/COM.h"

// {A197D5E6-43B4-11D4-80F3-00C04FA03755}
inline constexpr GUID LIBID_TuvoDesktop = skarn::com::MakeGuid("A197D5E6-43B4-11D4-80F3-00C04FA03755");

const skarn::com::TypeLibDesc& TuvoDesktopLib();

// Makes the library known to this process as its own (once; it stays for the process's life).
void UseTuvoDesktopLibAsOwn();
// Makes it known as a library of another program that this process calls (a script).
void UseTuvoDesktopLibAsClient();
// Writes the library's registry keys ("TypeLib\{libid}\1.0" with this program's path and the
// "Interface" keys of its interfaces).
HRESULT RegisterTuvoDesktopLib();
// The same for any library the program serves (the add-in interfaces), and their removal.
HRESULT RegisterLibraryOfProgram(const skarn::com::TypeLibDesc& lib);
HRESULT UnregisterLibraryOfProgram(const skarn::com::TypeLibDesc& lib);

// The values of the library's enumerations that the desktop's code uses.
enum EnumPimIdentifiers : LONG { ePimAddressBook = 1, ePimJotter = 2, ePimAgendo = 4, ePimToDo = 8 };
enum EnumCreatorIds : LONG {
  cidAddressBook = 0x61646472,
  cidJotter = 0x6D656D6F,
  cidAgendo = 0x64617465,
  cidToDo = 0x746F646F,
  cidExpense = 0x65787073,
  cidNotePad = 0x6E706164,
};
enum EnumPrivacyState : LONG { prvHidden = 1, prvMasked = 2, prvShown = 3 };
