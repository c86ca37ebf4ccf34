// The strings of the Date Book views (the English table of the language library); ids the views do
// not own come from the data side's table.
#pragma once
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

CString LoadViewString(UINT id);
