/*
 * Implements the shortcut component over its own copy of the ExtensionRecord. Images come from the
 * record's files, with fallbacks for the first one, and the texts come from the record or from
 * string resources. Execute turns the record's arguments into a quoted parameter string with
 * BuildParameters and hands the action string to ShellExecute. BuildParameters splits the
 * arguments, replaces %...% tokens through TransformTokens with UserNameToken as the callback, and
 * joins the pieces again. The user name reaches the callback as the address of a CString that
 * lives only for that call.
 */
#include "deskapp/CComponentShortcut.h"

#include "deskapp/ComponentImages.h"
#include "deskapp/DeskAppShellResource.h"
#include "platform/base/CommandLine.h"
#include "platform/ui/Shell.h"
#include "sharekit/TransformTokens.h"

IMPLEMENT_DYNAMIC(CComponentShortcut, CComponent)

namespace {

// Callback for TransformTokens: context carries the address of the caller's user-name CString.
// Only the token USERNAME, compared without case, assigns value; any other token leaves value
// untouched, and the callback returns 0 whatever the token.
int UserNameToken(const char* token, CString& value, LONG_PTR context) {
  if (CString(token).CompareNoCase("USERNAME") == 0) value = *reinterpret_cast<const CString*>(context);
  return 0;
}

}  // namespace

CComponentShortcut::CComponentShortcut(CComponentManager* manager, const ExtensionRecord& record, int slot)
    : CComponent(manager, COMPONENT_KIND_SHORTCUT, record.entry.keyName, record.creator, slot),
      m_record(record) {
  // Copied into the base class's fields as well as kept in m_record.
  m_strDataDirectory = record.dataDirectory;
  m_strArguments = record.arguments;
}

BOOL CComponentShortcut::LoadBitmaps(std::array<CBitmap, 4>& images) {
  // Image 0 is the only image that must load. On failure it tries the icon of the program that
  // opens the action string, but only when no image file is registered, and then the built-in
  // picture; FALSE only when all of these fail.
  if (!ComponentImages::LoadFromFile(m_record.images[0], FALSE, images[0])) {
    BOOL made = FALSE;
    if (m_record.images[0].IsEmpty()) {
      char program[MAX_PATH] = {};
      // FindExecutable reports success with a value above 32; program then holds the path of the
      // executable that opens the action string.
      if (reinterpret_cast<INT_PTR>(::FindExecutable(m_record.actionString, nullptr, program)) > 32)
        made = ComponentImages::MakeFromIcon(program, images[0]);
    }
    if (!made && !ComponentImages::LoadBuiltIn(IDB_SHORTCUT_DEFAULT, images[0])) return FALSE;
  }
  // Images 1-3 are optional: a failed load is ignored and the method still returns TRUE.
  for (size_t which = 1; which < 4; ++which)
    ComponentImages::LoadFromFile(m_record.images[which], FALSE, images[which]);
  return TRUE;
}

BOOL CComponentShortcut::GetBarText(CString* out) {
  *out = m_record.barText;
  // An empty registered bar text falls back to the resource string.
  if (out->IsEmpty()) AfxLoadString(IDS_SHORTCUT_DEFAULT_BAR_TEXT, *out);
  return TRUE;
}

BOOL CComponentShortcut::GetMenuText(CString* out) {
  *out = m_record.menuText;
  // If the default menu string cannot be loaded either, out ends empty.
  if (out->IsEmpty() && !AfxLoadString(IDS_SHORTCUT_DEFAULT_MENU_TEXT, *out)) out->Empty();
  return TRUE;
}

CString CComponentShortcut::BuildParameters(const CString& arguments, const CString& userName) {
  std::vector<std::string> pieces;
  // Splitting before substitution keeps a user name with spaces inside its own argument. For
  // example, `/u %USERNAME%` with user `Ann Lee` gives the pieces `/u` and `Ann Lee`, and quote()
  // then joins them so the second stays one argument.
  for (const std::string& argument : skarn::CommandLine::splitArguments(arguments.GetString())) {
    CString replaced;
    // A failed transform abandons the whole string and returns empty, so Execute then passes no
    // parameters at all.
    if (!TransformTokens(argument.c_str(), '%', '%', replaced, UserNameToken,
                         reinterpret_cast<LONG_PTR>(&userName)))
      return CString();
    pieces.emplace_back(replaced.GetString());
  }
  std::string parameters;
  for (const std::string& piece : pieces) {
    // A single space goes only between pieces, never before the first one.
    if (!parameters.empty()) parameters += ' ';
    parameters += skarn::CommandLine::quote(piece);
  }
  return parameters.c_str();
}

BOOL CComponentShortcut::Execute(CUser* currentUser) {
  // With no current user the name is empty, so %USERNAME% expands to nothing.
  const CString parameters =
      BuildParameters(m_record.arguments, currentUser ? currentUser->GetName() : CString());
  ::ShellExecute(nullptr, nullptr, m_record.actionString,
                 parameters.IsEmpty() ? nullptr : parameters.GetString(),
                 m_record.dataDirectory.IsEmpty() ? nullptr : m_record.dataDirectory.GetString(), SW_SHOW);
  // Returns TRUE whatever ShellExecute reports.
  return TRUE;
}
