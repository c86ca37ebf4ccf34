/*
 * Builds the ordered list of file types an application offers in its import or export dialog. The
 * application's own types come first, then, for import only, one type per file found in a template
 * folder. SetArray resets the list, so each call replaces the previous one. GetAt, GetFileType and
 * GetFilter then read that list by position, so a dialog's 1-based filter index n maps to GetAt(n
 * - 1).
 */
#include "outside/xport50/CFileTypeArray.h"

#include <algorithm>
#include <string>

#include "outside/xport50/Xport50Module.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/Files.h"

namespace {

// Anything of one to four characters with no backslash, slash or colon counts: "C:\Data" fails on
// its colon and length, while "tpl" passes.
bool looksLikeExtension(const CString& text) {
  std::string s = text.GetString();
  if (s.empty() || s.size() > 4) return false;
  return s.find_first_of("\\/:") == std::string::npos;
}

std::string lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

CString loadString(UINT id) {
  return skarn::xport::loadString(id);
}

}  // namespace

CFileTypeArray::CFileTypeArray(int application) : m_application(application) {}

int CFileTypeArray::SetArray(LPCTSTR first, LPCTSTR second, int forImport) {
  m_types.clear();
  CString a(first ? first : ""), b(second ? second : "");
  CString folder = a, extension = b;
  // Swaps only when the second argument cannot be an extension and the first can; ("tpl",
  // "C:\Data") becomes folder "C:\Data" and extension "tpl". Two empty strings are never swapped.
  if (!looksLikeExtension(b) && looksLikeExtension(a)) std::swap(folder, extension);
  addBuiltIn(forImport != 0);
  // Templates need both parts; with either one empty, only the built-in types remain.
  if (forImport && !folder.IsEmpty() && !extension.IsEmpty()) addTemplates(folder, extension);
  return GetSize();
}

void CFileTypeArray::addBuiltIn(bool forImport) {
  if (m_application == eXportDateBook) {
    m_types.emplace_back(loadString(IDS_XPORT_FILTER_DATE_ARCHIVE), eFileTypeDateArchive, "dba");
    if (forImport) {
      m_types.emplace_back(loadString(IDS_XPORT_FILTER_VCS), eFileTypeVCalendar, "vcs");
      m_types.emplace_back(loadString(IDS_XPORT_FILTER_ICS), eFileTypeVCalendar, "ics");
    }
  } else if (m_application == eXportToDo) {
    m_types.emplace_back(loadString(IDS_XPORT_FILTER_TODO_ARCHIVE), eFileTypeToDoArchive, "tda");
  }
}

void CFileTypeArray::addTemplates(const CString& folder, const CString& extension) {
  std::string dir = folder.GetString();
  // Without the added separator, "C:\Data" and "tpl" would give the pattern "C:\Data*.tpl".
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  std::string pattern = dir + "*." + std::string(extension.GetString());
  std::vector<std::string> names;
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
  } while (FindNextFile(find, &found));
  FindClose(find);
  // Sorting by byte value makes the dialog order independent of the order the find calls return
  // names in.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // A name without a dot keeps its whole text, since rfind gives npos and substr then takes
    // everything.
    std::string title = name.substr(0, name.rfind('.'));
    std::string filter = title + " (*.*)|*.*|";
    m_types.emplace_back(filter.c_str(), eFileTypeTemplate, "", (dir + name).c_str());
  }
}

const CFileType* CFileTypeArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? &m_types[size_t(index)] : nullptr;
}

int CFileTypeArray::GetFileType(LPCTSTR extension) const {
  if (!extension) return -1;
  std::string wanted = extension;
  if (!wanted.empty() && wanted[0] == '.') wanted.erase(0, 1);
  wanted = lower(wanted);
  // A lone "." becomes empty here and answers -1, so it never matches a template's empty
  // extension.
  if (wanted.empty()) return -1;
  for (size_t i = 0; i < m_types.size(); ++i)
    if (lower(m_types[i].GetExtension().GetString()) == wanted) return int(i);
  return -1;
}

CString CFileTypeArray::GetFilter() const {
  std::string filter;
  for (const CFileType& type : m_types) filter += type.GetFilter().GetString();
  // The extra "|" ends the whole list; two types give "A (*.a)|*.a|B (*.b)|*.b||".
  filter += "|";
  return CString(filter.c_str());
}
