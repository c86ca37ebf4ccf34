// String ids of the shared desktop library. Its language library SHAREKITLANG.DLL holds every
// string; the library itself keeps the version query paths, which must work without it.
#pragma once

constexpr unsigned IDS_NO_NAME = 471;                    // name of a contact without one
constexpr unsigned IDS_VERSION_TRANSLATION = 9190;       // "\VarFileInfo\Translation"
constexpr unsigned IDS_VERSION_STRING_FILE_INFO = 9191;  // "\StringFileInfo\%4.4X%4.4X\"
