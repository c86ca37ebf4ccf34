// Resource ids both module libraries hold (each in its own table): the File menu's import and
// export items and the titles of their file dialogs; and the library's own resource module.
#pragma once

#include "platform/base/Base.h"

namespace skarn::modules {

// The library's own module: its dialog templates and strings. The library joins the resource
// chain when it is loaded and leaves it when it is freed.
HINSTANCE ResourceModule();
CString LoadModuleString(UINT id);

}  // namespace skarn::modules

constexpr UINT IDS_MODULE_MENU_IMPORT = 24180;
constexpr UINT IDS_MODULE_MENU_EXPORT = 24181;
constexpr UINT IDS_MODULE_IMPORT_TITLE = 24182;
constexpr UINT IDS_MODULE_EXPORT_TITLE = 24183;
// The delete question: its title, question and archive check.
constexpr UINT IDS_MODULE_DELETE_TITLE = 24184;
constexpr UINT IDS_MODULE_DELETE_QUESTION = 24185;
constexpr UINT IDS_MODULE_DELETE_ARCHIVE = 24186;
// The question and check when several records are selected (the Address Book's list).
constexpr UINT IDS_MODULE_DELETE_SEVERAL_QUESTION = 24187;
constexpr UINT IDS_MODULE_DELETE_SEVERAL_ARCHIVE = 24188;

// The desktop's Edit menu commands the module views serve.
constexpr UINT ID_MODULE_EDIT_UNDO = 57643;
constexpr UINT ID_MODULE_EDIT_DELETE = 32904;
constexpr UINT ID_MODULE_EDIT_SELECT_ALL = 32901;
