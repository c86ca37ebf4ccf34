// Archive strings of the field forms (the archive's own encoding), read without asking the file
// for its length per string and written in one piece when short. Inside the library only.
#pragma once

#include "platform/base/CArchive.h"
#include "platform/base/CString.h"

namespace skarn::tabula22 {

// A length the archive cannot hold raises endOfFile once its bytes run out, having taken no more
// memory than the bytes that were there.
void readArchiveString(CArchive& ar, CString& text);
void writeArchiveString(CArchive& ar, const CString& text);

}  // namespace skarn::tabula22
