// The open and save file dialogs: a folder list, a file list, the name edit and the type and
// drive combos, on our template or the caller's (old style), with an Explorer-style child
// template and hook below our controls.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/base/WinText.h"
#include "platform/base/PathMap.h"
#include "platform/base/SpecialFolders.h"
#include "platform/base/Wildcard.h"
#include "platform/ui/CommonDialogShared.h"

namespace fs = std::filesystem;
using namespace skarn;
using namespace skarn::commdlg;

namespace {

// One entry of the caller's filter list: the name shown in the type combo and the patterns it
// stands for.
struct Filter {
  std::string name;
  std::vector<std::string> patterns;
};

// Trims spaces and tabs only; an all-blank string becomes empty.
std::string trim(std::string s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The list is pairs of NUL-terminated strings ending with an empty string. For example, "Text",
// "*.txt; *.log" becomes {Text, {*.txt, *.log}}. A null or empty list yields one unnamed *.*
// filter.
std::vector<Filter> parseFilters(const char* list) {
  std::vector<Filter> out;
  while (list && *list) {
    Filter f{list, {}};
    list += std::strlen(list) + 1;
    std::string patterns = list;
    // The pointer moves past the pattern string only when it is non-empty, so a name given without
    // patterns stops on the list's terminating empty string.
    if (*list) list += std::strlen(list) + 1;
    size_t start = 0;
    // The loop runs while start <= size so that the piece after the last ';' is taken. Empty
    // pieces from ";;" or a trailing ';' are dropped after trimming.
    while (start <= patterns.size()) {
      size_t semi = patterns.find(';', start);
      std::string p =
          trim(patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
      if (!p.empty()) f.patterns.push_back(p);
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    // A filter whose patterns are all blank lists every file.
    if (f.patterns.empty()) f.patterns.push_back("*.*");
    out.push_back(std::move(f));
  }
  if (out.empty()) out.push_back({"", {"*.*"}});
  return out;
}

bool hasWildcards(const std::string& s) {
  return s.find_first_of("*?") != std::string::npos;
}

std::string extensionOf(const std::string& name) {
  // Only the text after the last dot counts: "a.b.txt" gives "txt", and a name with no dot gives
  // an empty string.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// "a.txt" "b c.txt" -> {a.txt, b c.txt}; a name without quotes stands alone.
std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  // Text outside the quote pairs is ignored, empty quotes "" add nothing, and an unpaired final
  // quote ends the scan.
  if (text.find('"') == std::string::npos) return {text};
  size_t i = 0;
  while ((i = text.find('"', i)) != std::string::npos) {
    size_t end = text.find('"', i + 1);
    if (end == std::string::npos) break;
    if (end > i + 1) names.push_back(text.substr(i + 1, end - i - 1));
    i = end + 1;
  }
  return names;
}

bool validName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\"<>|*?", c)) return false;
  return true;
}

// Exists on the stack of GetOpenFileName or GetSaveFileName for the whole of the modal
// DialogBoxIndirectParam call. The dialog procedures reach it through t_open by window handle.
class FileDialog {
 public:
  FileDialog(OPENFILENAME* ofn, bool save) : m_ofn(ofn), m_save(save) {}

  BOOL run();

 private:
  static INT_PTR CALLBACK proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK childProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam);
  static FileDialog* of(HWND dlg);

  bool explorer() const {
    // Explorer style applies when asked for or when no hook or template is given, so a plain call
    // gets it. A hook or template without OFN_EXPLORER gives the old style.
    return (m_ofn->Flags & OFN_EXPLORER) ||
           !(m_ofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE));
  }
  // The old-style hook runs inside the main dialog's procedure; an Explorer-style hook runs in the
  // child dialog instead.
  bool oldStyleHook() const { return !explorer() && (m_ofn->Flags & OFN_ENABLEHOOK) && m_ofn->lpfnHook; }
  const res::Dialog* ourTemplate();
  void init(HWND dlg);
  void createChild();
  void fillTypes();
  void fillDrives();
  void go(const fs::path& folder);
  void refresh();
  std::vector<std::string> currentPatterns() const;
  std::string windowsFolder() const { return PathMap::toWindows(m_folder); }
  std::string pathOf(const std::string& name) const;
  fs::path resolve(const std::string& name) const;

  void onCommand(int id, int code);
  void onSelChange();
  void onOk();
  bool accept(const std::vector<fs::path>& files);
  bool notifyFileOk();
  LRESULT notify(UINT code);
  LRESULT onCdm(UINT msg, WPARAM wParam, LPARAM lParam);
  bool ask(const std::string& text, UINT type, int yes);

  OPENFILENAME* m_ofn;
  bool m_save;
  HWND m_dlg = nullptr;
  HWND m_child = nullptr;
  fs::path m_folder;
  std::vector<Filter> m_filters;
  size_t m_filter = 0;
  // When set, this replaces the chosen filter's patterns in the file list, until another type is
  // chosen.
  std::string m_typedPattern;  // a pattern typed into the name edit
  std::string m_defExt;
  // True while the name edit holds names picked from the file list, so changing folder clears
  // them.
  bool m_nameFromList = false;
  bool m_ready = false;  // initialisation is over
  UINT m_fileOkMessage = 0;
  UINT m_selChangeMessage = 0;
  std::vector<res::DialogItem> m_items;
  // Rebuilt by ourTemplate; its items live in m_items, so both stay valid as long as this object
  // does.
  res::Dialog m_template{0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, 0, nullptr, {}};
  std::string m_caption;

  // Keyed by the main dialog handle: entered at WM_INITDIALOG and removed at WM_NCDESTROY.
  static inline thread_local std::map<HWND, FileDialog*> t_open;
};

FileDialog* FileDialog::of(HWND dlg) {
  auto it = t_open.find(dlg);
  return it == t_open.end() ? nullptr : it->second;
}

const res::Dialog* FileDialog::ourTemplate() {
  constexpr DWORD tab = WS_VISIBLE | WS_TABSTOP;
  // With OFN_ALLOWMULTISELECT the file list allows extended selection, which onSelChange reads
  // back as a list of indexes.
  DWORD fileList = tab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                   ((m_ofn->Flags & OFN_ALLOWMULTISELECT) ? LBS_EXTENDEDSEL : 0);
  m_items = {
      item("STATIC", "File &name:", stc3, WS_VISIBLE, 6, 6, 96, 9),
      item("EDIT", "", edt1, tab | WS_BORDER | ES_AUTOHSCROLL, 6, 16, 96, 12),
      item("LISTBOX", "", lst1, fileList, 6, 32, 96, 68),
      item("STATIC", "&Folders:", -1, WS_VISIBLE, 110, 6, 100, 9),
      item("STATIC", "", stc1, WS_VISIBLE | SS_NOPREFIX, 110, 16, 100, 12),
      item("LISTBOX", "", lst2, tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 110, 32,
           100, 68),
      item("STATIC", m_save ? "Save file as &type:" : "List files of &type:", stc2, WS_VISIBLE, 6, 104, 96,
           9),
      item("COMBOBOX", "", cmb1, tab | CBS_DROPDOWNLIST, 6, 114, 96, 60),
      item("STATIC", "Dri&ves:", stc4, WS_VISIBLE, 110, 104, 100, 9),
      item("COMBOBOX", "", cmb2, tab | CBS_DROPDOWNLIST, 110, 114, 100, 60),
      item("BUTTON", m_save ? "&Save" : "&Open", IDOK, tab | BS_DEFPUSHBUTTON | WS_GROUP, 218, 6, 50, 14),
      item("BUTTON", "Cancel", IDCANCEL, tab | BS_PUSHBUTTON, 218, 24, 50, 14),
      item("BUTTON", "&Help", pshHelp, tab | BS_PUSHBUTTON, 218, 42, 50, 14),
      item("BUTTON", "&Read only", chx1, tab | BS_AUTOCHECKBOX, 218, 66, 50, 12),
  };
  m_template = res::Dialog{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
                           0,
                           0,
                           0,
                           274,
                           134,
                           "",
                           nullptr,
                           0,
                           8,
                           "MS Shell Dlg",
                           m_items};
  return &m_template;
}

BOOL FileDialog::run() {
  setError(0);
  if (!m_ofn) {
    setError(CDERR_INITIALIZATION);
    return FALSE;
  }
  // Both the full structure size and the smaller size without the trailing fields are accepted.
  if (m_ofn->lStructSize != sizeof(OPENFILENAME) && m_ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400) {
    setError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // Two characters is the least the name buffer can take. Each check sets the extended error and
  // returns before any window exists.
  if (!m_ofn->lpstrFile || m_ofn->nMaxFile < 2) {
    setError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  if ((m_ofn->Flags & OFN_ENABLEHOOK) && !m_ofn->lpfnHook) {
    setError(CDERR_NOHOOK);
    return FALSE;
  }
  const res::Dialog* t = nullptr;
  HINSTANCE instance = nullptr;
  // The caller's template replaces ours only in the old style. In the Explorer style ours is
  // always used, and the caller's template becomes the child dialog.
  if (!explorer() && (m_ofn->Flags & OFN_ENABLETEMPLATEHANDLE)) {
    t = reinterpret_cast<const res::Dialog*>(m_ofn->hInstance);
  } else if (!explorer() && (m_ofn->Flags & OFN_ENABLETEMPLATE)) {
    t = callerTemplate(m_ofn->hInstance, m_ofn->lpTemplateName);
    instance = m_ofn->hInstance;
  } else {
    t = ourTemplate();
  }
  if (!t) return FALSE;
  m_fileOkMessage = RegisterWindowMessage(FILEOKSTRING);
  m_selChangeMessage = RegisterWindowMessage(LBSELCHSTRING);
  INT_PTR result =
      DialogBoxIndirectParam(instance, t, m_ofn->hwndOwner, proc, reinterpret_cast<LPARAM>(this));
  // DialogBoxIndirectParam gives -1 on failure. A general dialog failure is recorded only when
  // nothing more specific has been set.
  if (result == -1 && CommDlgExtendedError() == 0) setError(CDERR_DIALOGFAILURE);
  return result == IDOK;
}

INT_PTR CALLBACK FileDialog::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<FileDialog*>(lParam);
    // The object is registered before init runs, because init sets control text and creates the
    // child. The messages this produces, including the child's calls through childProc, find the
    // object through t_open.
    t_open[dlg] = self;
    self->init(dlg);
    INT_PTR focusDefault = TRUE;
    // The old hook gets WM_INITDIALOG with the OPENFILENAME pointer as lParam, and its return
    // decides whether the dialog sets the default focus.
    if (self->oldStyleHook())
      focusDefault =
          callHook(self->m_ofn->lpfnHook, dlg, WM_INITDIALOG, wParam, reinterpret_cast<LPARAM>(self->m_ofn));
    if (self->explorer()) {
      self->notify(CDN_INITDONE);
      self->notify(CDN_FOLDERCHANGE);
    }
    // m_ready is set only after the initial notifications, so the go call inside init does not
    // send a CDN_FOLDERCHANGE of its own.
    self->m_ready = true;
    return focusDefault;
  }
  FileDialog* self = of(dlg);
  // Messages that arrive before WM_INITDIALOG, or after WM_NCDESTROY, find no object and are left
  // to default handling.
  if (!self) return FALSE;
  if (msg == WM_NCDESTROY) {
    t_open.erase(dlg);
    return FALSE;
  }
  // The old hook sees each message first; a nonzero return means it handled the message and ours
  // is skipped.
  if (self->oldStyleHook() && callHook(self->m_ofn->lpfnHook, dlg, msg, wParam, lParam)) return TRUE;
  switch (msg) {
    case WM_COMMAND:
      self->onCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      if (msg >= CDM_FIRST && msg <= CDM_SETDEFEXT && self->explorer()) {
        // CDM_ messages answer through DWLP_MSGRESULT, since the dialog procedure's own return
        // only says whether the message was handled.
        SetWindowLongPtr(dlg, DWLP_MSGRESULT, self->onCdm(msg, wParam, lParam));
        return TRUE;
      }
      return FALSE;
  }
}

// The Explorer-style child dialog: its procedure is the caller's hook.
INT_PTR CALLBACK FileDialog::childProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetParent(child);
  FileDialog* self = parent ? of(parent) : nullptr;
  // A child made from a template alone has no hook, so every message gets FALSE.
  if (!self || !(self->m_ofn->Flags & OFN_ENABLEHOOK)) return FALSE;
  return callHook(self->m_ofn->lpfnHook, child, msg, wParam, lParam);
}

void FileDialog::init(HWND dlg) {
  m_dlg = dlg;
  m_filters = parseFilters(m_ofn->lpstrFilter);
  // The custom filter buffer is a name followed by a pattern. Its pattern is used only when
  // nFilterIndex is 0 and the name is non-empty, and it then governs the file list.
  if (m_ofn->lpstrCustomFilter && m_ofn->nFilterIndex == 0 && *m_ofn->lpstrCustomFilter) {
    const char* pattern = m_ofn->lpstrCustomFilter + std::strlen(m_ofn->lpstrCustomFilter) + 1;
    if (*pattern) m_typedPattern = pattern;
  }
  // nFilterIndex is 1-based; zero or an index past the list selects the first filter.
  m_filter =
      m_ofn->nFilterIndex >= 1 && m_ofn->nFilterIndex <= m_filters.size() ? m_ofn->nFilterIndex - 1 : 0;
  m_defExt = m_ofn->lpstrDefExt ? m_ofn->lpstrDefExt : "";
  // Leading dots are stripped, so ".txt" and "txt" are treated alike.
  m_defExt.erase(0, m_defExt.find_first_not_of('.'));
  m_caption = m_ofn->lpstrTitle ? m_ofn->lpstrTitle : (m_save ? "Save As" : "Open");
  SetWindowText(dlg, m_caption.c_str());
  showItem(dlg, pshHelp, m_ofn->Flags & OFN_SHOWHELP);
  showItem(dlg, chx1, !(m_ofn->Flags & OFN_HIDEREADONLY));
  check(dlg, chx1, m_ofn->Flags & OFN_READONLY);
  if (HWND edit = GetDlgItem(dlg, edt1)) SendMessage(edit, EM_LIMITTEXT, MAX_PATH, 0);

  // The start folder: the folder of the initial file, the initial folder, the documents folder.
  std::string initial = m_ofn->lpstrFile ? m_ofn->lpstrFile : "";
  std::error_code ec;
  fs::path start;
  size_t slash = initial.find_last_of("\\/");
  // An initial path such as C:\docs\*.txt starts in the docs folder with *.txt as the name, but
  // only when the folder part has no wildcards and exists.
  if (slash != std::string::npos && !hasWildcards(initial.substr(0, slash))) {
    fs::path folder = PathMap::toLinux(initial.substr(0, slash + 1));
    if (fs::is_directory(folder, ec)) {
      start = folder;
      initial = initial.substr(slash + 1);
    }
  }
  if (start.empty() && m_ofn->lpstrInitialDir && *m_ofn->lpstrInitialDir) {
    fs::path folder = PathMap::toLinux(m_ofn->lpstrInitialDir);
    if (fs::is_directory(folder, ec)) start = folder;
  }
  // If neither the initial file nor the initial folder gives an existing folder, the documents
  // folder is used, then the current directory.
  if (start.empty()) {
    char docs[MAX_PATH] = {};
    if (SHGetFolderPath(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, docs) == 0)
      start = PathMap::toLinux(docs);
    else
      start = fs::current_path(ec);
  }
  // A wildcard name becomes the pattern for the first listing; it is shown in the name edit only
  // after go has filled the lists.
  if (hasWildcards(initial)) {
    m_typedPattern = initial;
  } else {
    SetDlgItemText(dlg, edt1, initial.c_str());
  }
  fillTypes();
  if (explorer()) createChild();
  go(start);
  if (hasWildcards(initial)) SetDlgItemText(dlg, edt1, initial.c_str());
}

void FileDialog::createChild() {
  // The child is made only when a hook or template asks for it. With a hook but no template, an
  // empty control-style template still gives the hook a window.
  if (!(m_ofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE))) return;
  static const res::Dialog kEmpty{WS_CHILD | DS_CONTROL | DS_SETFONT | WS_CLIPSIBLINGS,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  "",
                                  nullptr,
                                  0,
                                  8,
                                  "MS Shell Dlg",
                                  {}};
  const res::Dialog* t = &kEmpty;
  HINSTANCE instance = nullptr;
  if (m_ofn->Flags & OFN_ENABLETEMPLATEHANDLE) {
    t = reinterpret_cast<const res::Dialog*>(m_ofn->hInstance);
  } else if (m_ofn->Flags & OFN_ENABLETEMPLATE) {
    t = callerTemplate(m_ofn->hInstance, m_ofn->lpTemplateName);
    instance = m_ofn->hInstance;
    if (!t) return;
  }
  // The child comes below our controls; the dialog grows to hold it.
  RECT client;
  GetClientRect(m_dlg, &client);
  // The child's creation parameter is the OPENFILENAME pointer, which the hook receives with its
  // WM_INITDIALOG.
  m_child = CreateDialogIndirectParam(instance, t, m_dlg, childProc, reinterpret_cast<LPARAM>(m_ofn));
  if (!m_child) return;
  RECT childRect;
  GetWindowRect(m_child, &childRect);
  int cw = childRect.right - childRect.left, ch = childRect.bottom - childRect.top;
  // The child sits at the bottom of our client area, in client coordinates. The dialog grows by
  // the child's height and widens only by how much the child is wider than the client, for example
  // 50 for a 450-wide child in a 400-wide client.
  SetWindowPos(m_child, HWND_BOTTOM, 0, client.bottom, cw, ch, SWP_NOACTIVATE);
  RECT frame;
  GetWindowRect(m_dlg, &frame);
  int grow = ch, widen = std::max(0, cw - static_cast<int>(client.right));
  SetWindowPos(m_dlg, nullptr, 0, 0, frame.right - frame.left + widen, frame.bottom - frame.top + grow,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(m_child, SW_SHOW);
}

void FileDialog::fillTypes() {
  HWND combo = GetDlgItem(m_dlg, cmb1);
  if (!combo) return;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const Filter& f : m_filters)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
  // The combo order matches m_filters, so a combo index is a filter index.
  SendMessage(combo, CB_SETCURSEL, m_filter, 0);
}

void FileDialog::fillDrives() {
  HWND combo = GetDlgItem(m_dlg, cmb2);
  if (!combo) return;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  std::string current = windowsFolder().substr(0, 1);
  std::error_code ec;
  for (char d = 'A'; d <= 'Z'; ++d) {
    // A drive is listed when its mapped folder exists. Z is always listed.
    if (d != 'Z' && !fs::is_directory(PathMap::driveFolder(d), ec)) continue;
    std::string name = {static_cast<char>(d - 'A' + 'a'), ':'};
    LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Names are lowercase, such as "c:". The current folder's drive letter is compared without
    // regard to case to select its entry.
    if (_strnicmp(current.c_str(), name.c_str(), 1) == 0) SendMessage(combo, CB_SETCURSEL, at, 0);
  }
}

std::vector<std::string> FileDialog::currentPatterns() const {
  // A typed pattern overrides the chosen filter.
  if (!m_typedPattern.empty()) return {m_typedPattern};
  return m_filters[m_filter].patterns;
}

void FileDialog::go(const fs::path& folder) {
  bool hadSelection = m_nameFromList;
  m_folder = folder;
  SetDlgItemText(m_dlg, stc1, windowsFolder().c_str());
  // Names picked from the old folder's list no longer apply, so they are cleared. A typed name
  // stays.
  if (m_nameFromList) SetDlgItemText(m_dlg, edt1, "");
  m_nameFromList = false;
  refresh();
  fillDrives();
  if (explorer() && m_ready) {
    notify(CDN_FOLDERCHANGE);
    // Clearing a list selection is reported as a selection change, but only after initialisation.
    if (hadSelection) notify(CDN_SELCHANGE);
  }
}

void FileDialog::refresh() {
  HWND files = GetDlgItem(m_dlg, lst1), folders = GetDlgItem(m_dlg, lst2);
  if (files) SendMessage(files, LB_RESETCONTENT, 0, 0);
  if (folders) SendMessage(folders, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> subfolders;
  std::vector<std::string> patterns = currentPatterns();
  bool hidden = m_ofn->Flags & OFN_FORCESHOWHIDDEN;
  std::error_code ec;
  for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Names starting with a dot are hidden unless OFN_FORCESHOWHIDDEN is set.
    if (!hidden && name[0] == '.') continue;
    // Folders are listed whatever the patterns. A file is listed when any pattern matches it.
    if (it->is_directory(ec)) {
      subfolders.push_back(name);
    } else if (files && std::any_of(patterns.begin(), patterns.end(),
                                    [&](const std::string& p) { return Wildcard::matches(p, name); })) {
      SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  }
  if (!folders) return;
  std::sort(subfolders.begin(), subfolders.end(),
            [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
  // ".." is offered everywhere but at a drive root such as C:\, whose Windows form is three
  // characters long.
  if (windowsFolder().size() > 3) subfolders.insert(subfolders.begin(), "..");
  for (const std::string& name : subfolders)
    SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

std::string FileDialog::pathOf(const std::string& name) const {
  std::string folder = windowsFolder();
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder + name;
}

// A typed name, relative to the folder shown unless it is a whole path.
fs::path FileDialog::resolve(const std::string& name) const {
  // A name with a drive letter or a leading slash or backslash is taken as a whole path; anything
  // else joins the shown folder.
  bool whole = (name.size() >= 2 && name[1] == ':') || name[0] == '\\' || name[0] == '/';
  return PathMap::toLinux(whole ? name : pathOf(name));
}

LRESULT FileDialog::notify(UINT code) {
  if (!m_child) return 0;
  // The notification comes from the main dialog and carries the caller's record and its file
  // buffer. Without a child the result is 0.
  OFNOTIFY n{{m_dlg, 0, code}, m_ofn, m_ofn->lpstrFile};
  return SendMessage(m_child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void FileDialog::onCommand(int id, int code) {
  switch (id) {
    case IDOK:
      if (code == BN_CLICKED) onOk();
      break;
    case IDCANCEL:
      if (code == BN_CLICKED) EndDialog(m_dlg, IDCANCEL);
      break;
    case pshHelp:
      if (code == BN_CLICKED && explorer()) notify(CDN_HELP);
      break;
    case lst1:
      if (code == LBN_SELCHANGE) onSelChange();
      // A double-click on a file acts as OK with the names the selection just put into the edit.
      if (code == LBN_DBLCLK) onOk();
      break;
    case lst2:
      if (code == LBN_DBLCLK) {
        HWND list = GetDlgItem(m_dlg, lst2);
        LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
        if (at >= 0) {
          char name[MAX_PATH] = {};
          SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(name));
          go(resolve(name));
        }
      }
      break;
    case cmb1:
      if (code == CBN_SELCHANGE) {
        LRESULT at = SendDlgItemMessage(m_dlg, cmb1, CB_GETCURSEL, 0, 0);
        // The new type is stored in nFilterIndex straight away, and the typed pattern is dropped
        // so the list follows the type again.
        if (at >= 0 && static_cast<size_t>(at) < m_filters.size()) m_filter = static_cast<size_t>(at);
        m_ofn->nFilterIndex = static_cast<DWORD>(m_filter + 1);
        m_typedPattern.clear();
        // A wildcard left in the name edit is replaced by the new type's first pattern.
        if (hasWildcards(itemText(m_dlg, edt1)))
          SetDlgItemText(m_dlg, edt1, m_filters[m_filter].patterns[0].c_str());
        refresh();
        if (explorer()) notify(CDN_TYPECHANGE);
      }
      break;
    case cmb2:
      if (code == CBN_SELCHANGE) {
        char drive[8] = {};
        LRESULT at = SendDlgItemMessage(m_dlg, cmb2, CB_GETCURSEL, 0, 0);
        if (at >= 0)
          SendDlgItemMessage(m_dlg, cmb2, CB_GETLBTEXT, static_cast<WPARAM>(at),
                             reinterpret_cast<LPARAM>(drive));
        // The combo holds lowercase letters; driveFolder is given the uppercase one.
        if (drive[0]) go(PathMap::driveFolder(static_cast<char>(drive[0] - 'a' + 'A')));
      }
      break;
    default:
      break;
  }
}

void FileDialog::onSelChange() {
  HWND list = GetDlgItem(m_dlg, lst1);
  std::vector<int> selected;
  if (m_ofn->Flags & OFN_ALLOWMULTISELECT) {
    LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    if (count > 0) {
      selected.resize(static_cast<size_t>(count));
      SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                  reinterpret_cast<LPARAM>(selected.data()));
    }
  } else if (LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0); at >= 0) {
    selected.push_back(static_cast<int>(at));
  }
  std::string text;
  for (int index : selected) {
    char name[MAX_PATH] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
    // Several selected names are each quoted and separated by spaces, which splitNames reads back.
    // For example, a.txt and b c.txt give "a.txt" "b c.txt". One name stays unquoted.
    text +=
        selected.size() > 1 ? (text.empty() ? "" : " ") + std::string("\"") + name + "\"" : std::string(name);
  }
  SetDlgItemText(m_dlg, edt1, text.c_str());
  m_nameFromList = !selected.empty();
  if (explorer()) {
    notify(CDN_SELCHANGE);
  } else if (oldStyleHook()) {
    // The old hook gets the registered list-change message, with the first selected index, or
    // CD_LBSELNOITEMS when nothing is selected.
    WORD index = selected.empty() ? CD_LBSELNOITEMS : static_cast<WORD>(selected.front());
    callHook(m_ofn->lpfnHook, m_dlg, m_selChangeMessage, lst1, MAKELPARAM(index, CD_LBSELCHANGE));
  }
}

bool FileDialog::ask(const std::string& text, UINT type, int yes) {
  return MessageBox(m_dlg, text.c_str(), m_caption.c_str(), type) == yes;
}

void FileDialog::onOk() {
  // Enter while the folder list has focus opens the selected folder instead of accepting a name.
  if (GetFocus() == GetDlgItem(m_dlg, lst2)) {
    SendMessage(m_dlg, WM_COMMAND, MAKEWPARAM(lst2, LBN_DBLCLK), 0);
    return;
  }
  std::string text = trim(itemText(m_dlg, edt1));
  if (text.empty()) return;
  // Unquoted wildcard text becomes the pattern, and any folder part is visited. For example,
  // C:\src\*.cpp goes to src and lists *.cpp.
  if (hasWildcards(text) && text.find('"') == std::string::npos) {
    size_t slash = text.find_last_of("\\/");
    m_typedPattern = slash == std::string::npos ? text : text.substr(slash + 1);
    if (slash != std::string::npos) {
      go(resolve(text.substr(0, slash + 1)));
    } else {
      refresh();
    }
    SetDlgItemText(m_dlg, edt1, m_typedPattern.c_str());
    return;
  }
  std::vector<std::string> names =
      (m_ofn->Flags & OFN_ALLOWMULTISELECT) ? splitNames(text) : std::vector<std::string>{text};
  if (names.empty()) return;
  std::error_code ec;
  // A single name that is an existing folder is opened instead of returned.
  if (names.size() == 1) {
    fs::path target = resolve(names[0]);
    if (fs::is_directory(target, ec)) {
      go(target);
      return;
    }
  }
  std::vector<fs::path> files;
  for (std::string name : names) {
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the leaf is the
    // whole name.
    std::string leaf = name.substr(name.find_last_of("\\/") + 1);
    if (!validName(leaf) || leaf == "." || leaf == "..") {
      MessageBox(m_dlg, (name + "\nThe file name is not valid.").c_str(), m_caption.c_str(),
                 MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (leaf.find('.') == std::string::npos && !m_defExt.empty()) {
      // The type chosen gives the extension when its pattern names one.
      std::string ext = extensionOf(m_filters[m_filter].patterns[0]);
      // The chosen type's first pattern supplies the extension when it is concrete. With *.log and
      // default txt, "out" becomes out.log; with *.*, the pattern extension is "*", so it becomes
      // out.txt.
      name += "." + (!ext.empty() && !hasWildcards(ext) ? ext : m_defExt);
    }
    files.push_back(resolve(name));
  }
  // The files are checked in order, and the first failure shows its message and leaves the dialog
  // open.
  for (const fs::path& file : files) {
    std::string shown = PathMap::toWindows(file);
    bool exists = fs::exists(file, ec);
    if (!fs::is_directory(file.parent_path(), ec)) {
      // A missing folder is refused when saving or when OFN_PATHMUSTEXIST is set; otherwise it
      // passes.
      if ((m_ofn->Flags & OFN_PATHMUSTEXIST) || m_save) {
        MessageBox(m_dlg, (shown + "\nPath does not exist.\nCheck the path and try again.").c_str(),
                   m_caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
    if (!exists && (m_ofn->Flags & OFN_FILEMUSTEXIST)) {
      MessageBox(m_dlg, (shown + "\nFile not found.\nCheck the file name and try again.").c_str(),
                 m_caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (!exists && (m_ofn->Flags & OFN_CREATEPROMPT) &&
        !ask(shown + " does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION, IDYES))
      return;
    if (exists && m_save && (m_ofn->Flags & OFN_OVERWRITEPROMPT) &&
        !ask(shown + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION, IDYES))
      return;
  }
  // The names are written to the record first, and the hook can still refuse them and keep the
  // dialog open.
  if (accept(files) && notifyFileOk()) EndDialog(m_dlg, IDOK);
}

// Writes the chosen files into the record; false (with the dialog ended) when they do not fit.
bool FileDialog::accept(const std::vector<fs::path>& files) {
  std::string result;
  WORD offset = 0;
  if (files.size() == 1) {
    result = PathMap::toWindows(files[0]);
    // nFileOffset points just past the last backslash, at the file name.
    offset = static_cast<WORD>(result.find_last_of('\\') + 1);
  } else {
    std::string folder = PathMap::toWindows(files[0].parent_path());
    result = folder;
    offset = static_cast<WORD>(folder.size() + 1);
    // Several files are given as the folder followed by the bare names. The names are
    // NUL-separated in the Explorer style and space-separated in the old style, and the offset of
    // a 4-character folder such as C:\d is 5.
    for (const fs::path& f : files) result += (explorer() ? '\0' : ' ') + f.filename().string();
  }
  // The space needed counts one terminator, or two for an Explorer-style list of several names.
  size_t needed = result.size() + (files.size() > 1 && explorer() ? 2 : 1);
  if (needed > m_ofn->nMaxFile) {
    setError(FNERR_BUFFERTOOSMALL);
    if (m_ofn->nMaxFile >= 2) {
      WORD size = static_cast<WORD>(std::min<size_t>(needed, 0xFFFF));
      // When the buffer is too small, its first two bytes receive the size needed, capped at
      // 0xFFFF, and the dialog ends as cancelled.
      std::memcpy(m_ofn->lpstrFile, &size, sizeof size);
    }
    EndDialog(m_dlg, IDCANCEL);
    return false;
  }
  std::memcpy(m_ofn->lpstrFile, result.data(), result.size());
  m_ofn->lpstrFile[result.size()] = '\0';
  if (needed > result.size() + 1) m_ofn->lpstrFile[result.size() + 1] = '\0';
  m_ofn->nFileOffset = offset;
  std::string leaf = files[0].filename().string();
  size_t dot = leaf.rfind('.');
  m_ofn->nFileExtension =
      files.size() > 1 ? 0 : static_cast<WORD>(offset + (dot == std::string::npos ? leaf.size() : dot + 1));
  if (m_ofn->lpstrFileTitle) copyOut(leaf, m_ofn->lpstrFileTitle, m_ofn->nMaxFileTitle);
  m_ofn->nFilterIndex = static_cast<DWORD>(m_filter + 1);
  std::string ext = extensionOf(leaf);
  m_ofn->Flags &= ~(OFN_EXTENSIONDIFFERENT | OFN_READONLY);
  // OFN_EXTENSIONDIFFERENT is set when the first file's extension differs, ignoring case, from a
  // non-empty default extension. OFN_READONLY follows the check box.
  if (!m_defExt.empty() && _stricmp(ext.c_str(), m_defExt.c_str()) != 0)
    m_ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  if (isChecked(m_dlg, chx1)) m_ofn->Flags |= OFN_READONLY;
  return true;
}

// The hook may refuse the name: the dialog then stays.
bool FileDialog::notifyFileOk() {
  if (explorer()) {
    if (!m_child) return true;
    // The child hook refuses the name by returning nonzero. Explorer style without a child
    // accepts.
    return notify(CDN_FILEOK) == 0;
  }
  if (!oldStyleHook()) return true;
  // The old hook gets the registered file-OK message with the record as lParam; nonzero keeps the
  // dialog open.
  return callHook(m_ofn->lpfnHook, m_dlg, m_fileOkMessage, 0, reinterpret_cast<LPARAM>(m_ofn)) == 0;
}

LRESULT FileDialog::onCdm(UINT msg, WPARAM wParam, LPARAM lParam) {
  auto give = [&](const std::string& text) -> LRESULT {
    // Text is copied only when the buffer is longer than the text. The size needed, including the
    // NUL, is always returned. For example, C:\a with a buffer of 4 copies nothing and returns 5.
    if (wParam > text.size() && lParam) copyOut(text, reinterpret_cast<char*>(lParam), wParam);
    return static_cast<LRESULT>(text.size() + 1);
  };
  switch (msg) {
    case CDM_GETSPEC:
      return give(itemText(m_dlg, edt1));
    case CDM_GETFILEPATH: {
      std::string name = trim(itemText(m_dlg, edt1));
      // An empty name edit yields the folder path.
      return give(name.empty() ? windowsFolder() : PathMap::toWindows(resolve(name)));
    }
    case CDM_GETFOLDERPATH:
      return give(windowsFolder());
    case CDM_SETCONTROLTEXT:
      SetDlgItemText(m_dlg, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
      return 0;
    case CDM_HIDECONTROL:
      showItem(m_dlg, static_cast<int>(wParam), false);
      return 0;
    case CDM_SETDEFEXT:
      m_defExt = lParam ? reinterpret_cast<const char*>(lParam) : "";
      m_defExt.erase(0, m_defExt.find_first_not_of('.'));
      return 0;
    default:
      return 0;
  }
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) {
  return FileDialog(ofn, false).run();
}

BOOL GetSaveFileName(LPOPENFILENAME ofn) {
  return FileDialog(ofn, true).run();
}

short GetFileTitle(LPCSTR file, LPSTR buf, WORD size) {
  if (!file || !*file) return -1;
  std::string path = file;
  // The title is what follows the last backslash, slash or colon; a path ending in one of them
  // yields an empty title and -1.
  std::string title =
      path.substr(path.find_last_of("\\/:") == std::string::npos ? 0 : path.find_last_of("\\/:") + 1);
  if (title.empty() || !validName(title)) return -1;
  // A missing or too-small buffer gets the size needed with its NUL. For example, a.txt with size
  // 5 returns 6, and success returns 0.
  if (!buf || size <= title.size()) return static_cast<short>(title.size() + 1);
  copyOut(title, buf, size);
  return 0;
}
