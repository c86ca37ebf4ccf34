// Module-wide state of the To Do library: its start-up (language library "TASKLISTLANG.DLL" and
// its place in the resource chain), the single document made by InitDLL, the host and Pim objects
// held for the object model, and the object model's change flags. UI thread only.
#pragma once

#include "platform/com/COM.h"
#include "platform/mfc/ExtensionLibraryStartup.h"
#include "sharekit/ModuleExports.h"

class CTodoDoc;

constexpr const char* TASKLIST_LANGUAGE_LIBRARY = "TASKLISTLANG.DLL";

namespace skarn::tasklist {

// The library's start-up record. Its loader never leaves a null resource module: when the language
// library cannot be loaded the module's own instance serves.
afx::ExtensionLibraryStartup& library();

}  // namespace skarn::tasklist

// A string of the module's resources, loaded under the module's resource switch (language library
// first, then the module itself, then the built-in table).
CString LoadTodoString(UINT id);
// The module's resources (for CResourceSwitch): the language library, else the module.
HINSTANCE TodoResourceModule();

// The document InitDLL made; null before and after.
CTodoDoc* GetTodoDoc();
void SetTodoDoc(CTodoDoc* doc);

// The host's application object and the last Pim object handed out (one reference each).
skarn::modules::HeldModuleObjects& TodoHeldObjects();

// Changes made through the object model since the host's last "before automation" hint (23456):
// TODO_CHANGED_TEXT for a description or note, TODO_CHANGED_OTHER for any other field or an item
// added or deleted. The view clears them on 23456 and applies them on 23457.
constexpr int TODO_CHANGED_TEXT = 1;
constexpr int TODO_CHANGED_OTHER = 2;
extern int g_automationChanges;

class CTuvoDesktopOptions;
// The desktop's option set, asked of the main window (WM_DESKTOP_GET_OPTIONS); null without one.
CTuvoDesktopOptions* GetTodoDesktopOptions();
