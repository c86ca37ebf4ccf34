// The shell-link object (CLSID_ShellLink): a shortcut kept as a freedesktop desktop entry, so
// that a shortcut in the Startup folder (the XDG autostart folder) really starts its program with
// the session. The class is registered with the component layer when this library is loaded.
// Format and rules: README.md, "Shortcut files".
#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/CommandLine.h"
#include "platform/base/Files.h"
#include "platform/base/LastError.h"
#include "platform/base/ModuleLocator.h"
#include "platform/base/PathMap.h"
#include "platform/base/SpecialFolders.h"
#include "platform/base/Utf.h"
#include "platform/com/Activation.h"
#include "platform/com/ShellLink.h"
#include "platform/ui/DesktopEntry.h"
#include "platform/ui/WinUser.h"

namespace fs = std::filesystem;
using skarn::DesktopEntry;
using skarn::PathMap;

namespace {

constexpr HRESULT kFileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

HRESULT copyOut(const std::string& text, LPSTR buffer, int cch) {
  if (!buffer || cch <= 0) return E_INVALIDARG;
  size_t n = std::min(text.size(), static_cast<size_t>(cch - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return S_OK;
}

bool endsWithNoCase(const std::string& text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  return std::equal(
      tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      });
}

fs::path startupFolder() {
  char path[MAX_PATH];
  if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, FALSE)) return {};
  return PathMap::toLinux(path);
}

// The session starts what this folder holds.
bool inStartupFolder(const fs::path& file) {
  std::error_code ec;
  const fs::path startup = startupFolder();
  return !startup.empty() && fs::equivalent(file.parent_path(), startup, ec);
}

class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  // IUnknown
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IShellLinkA)
      *ppv = static_cast<IShellLinkA*>(this);
    else if (riid == IID_IPersistFile || riid == IID_IPersist)
      *ppv = static_cast<IPersistFile*>(this);
    else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IShellLinkA
  STDMETHOD(GetPath)(LPSTR file, int cch, WIN32_FIND_DATAA* data, DWORD) override {
    if (data) {
      *data = WIN32_FIND_DATAA{};
      HANDLE find = target_.empty() ? INVALID_HANDLE_VALUE : FindFirstFile(target_.c_str(), data);
      if (find != INVALID_HANDLE_VALUE) FindClose(find);
    }
    HRESULT hr = copyOut(target_, file, cch);
    return FAILED(hr) ? hr : target_.empty() ? S_FALSE : S_OK;
  }
  STDMETHOD(GetIDList)(LPITEMIDLIST*) override { return E_NOTIMPL; }
  STDMETHOD(SetIDList)(LPCITEMIDLIST) override { return E_NOTIMPL; }
  STDMETHOD(GetDescription)(LPSTR name, int cch) override { return copyOut(description_, name, cch); }
  STDMETHOD(SetDescription)(LPCSTR name) override { return change(description_, name); }
  STDMETHOD(GetWorkingDirectory)(LPSTR dir, int cch) override { return copyOut(workingDirectory_, dir, cch); }
  STDMETHOD(SetWorkingDirectory)(LPCSTR dir) override { return change(workingDirectory_, dir); }
  STDMETHOD(GetArguments)(LPSTR args, int cch) override { return copyOut(arguments_, args, cch); }
  STDMETHOD(SetArguments)(LPCSTR args) override { return change(arguments_, args); }
  STDMETHOD(GetHotkey)(WORD* hotkey) override {
    if (!hotkey) return E_INVALIDARG;
    *hotkey = hotkey_;
    return S_OK;
  }
  STDMETHOD(SetHotkey)(WORD hotkey) override {
    hotkey_ = hotkey;
    dirty_ = true;
    return S_OK;
  }
  STDMETHOD(GetShowCmd)(int* show) override {
    if (!show) return E_INVALIDARG;
    *show = showCommand_;
    return S_OK;
  }
  STDMETHOD(SetShowCmd)(int show) override {
    showCommand_ = show;
    dirty_ = true;
    return S_OK;
  }
  STDMETHOD(GetIconLocation)(LPSTR path, int cch, int* index) override {
    if (!index) return E_INVALIDARG;
    *index = iconIndex_;
    return copyOut(iconPath_, path, cch);
  }
  STDMETHOD(SetIconLocation)(LPCSTR path, int index) override {
    iconIndex_ = index;
    return change(iconPath_, path);
  }
  STDMETHOD(SetRelativePath)(LPCSTR, DWORD) override { return S_OK; }
  // A shortcut resolves when its target exists (a program also under its Windows name); there is
  // no search for a moved target.
  STDMETHOD(Resolve)(HWND, DWORD) override {
    if (target_.empty()) return E_FAIL;
    std::error_code ec;
    bool found = fs::exists(PathMap::toLinux(target_), ec) || skarn::ModuleLocator::findProgram(target_);
    return found ? S_OK : kFileNotFound;
  }
  STDMETHOD(SetPath)(LPCSTR file) override {
    if (!file) return E_INVALIDARG;
    return change(target_, file);
  }

  // IPersistFile
  STDMETHOD(GetClassID)(CLSID* id) override {
    if (!id) return E_POINTER;
    *id = CLSID_ShellLink;
    return S_OK;
  }
  STDMETHOD(IsDirty)() override { return dirty_ ? S_OK : S_FALSE; }
  STDMETHOD(Load)(LPCOLESTR fileName, DWORD) override {
    if (!fileName) return E_INVALIDARG;
    std::string name = skarn::Utf::utf16ToUtf8(fileName);
    fs::path file = PathMap::toLinux(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return kFileNotFound;
    std::optional<DesktopEntry> entry = DesktopEntry::read(file);
    if (!entry) return E_FAIL;
    take(*entry);
    currentFile_ = name;
    dirty_ = false;
    return S_OK;
  }
  STDMETHOD(Save)(LPCOLESTR fileName, BOOL remember) override {
    std::string name = fileName ? skarn::Utf::utf16ToUtf8(fileName) : currentFile_;
    if (name.empty()) return E_INVALIDARG;
    fs::path file = PathMap::toLinux(name);
    if (!skarn::AtomicFile::write(file, entry(file).text())) return STG_E_WRITEFAULT;
    linkForTheSession(file);
    if (remember || !fileName) {
      currentFile_ = name;
      dirty_ = false;
    }
    return S_OK;
  }
  STDMETHOD(SaveCompleted)(LPCOLESTR) override { return S_OK; }
  STDMETHOD(GetCurFile)(LPOLESTR* fileName) override {
    if (!fileName) return E_POINTER;
    std::u16string name = skarn::Utf::utf8ToUtf16(currentFile_.empty() ? "*.lnk" : currentFile_);
    *fileName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (!*fileName) return E_OUTOFMEMORY;
    std::copy(name.begin(), name.end(), *fileName);
    (*fileName)[name.size()] = 0;
    return currentFile_.empty() ? S_FALSE : S_OK;
  }

 private:
  ~ShellLink() = default;

  HRESULT change(std::string& field, LPCSTR value) {
    field = value ? value : "";
    dirty_ = true;
    return S_OK;
  }

  // The entry written for the shortcut: what desktops need to start it, and our own keys, which
  // keep every field as it was set.
  DesktopEntry entry(const fs::path& file) const {
    DesktopEntry e;
    e.set("Type", "Application");
    e.set("Version", "1.0");
    e.set("Name", description_.empty() ? file.stem().string() : description_);
    if (!description_.empty()) e.set("Comment", description_);
    e.set("Exec", DesktopEntry::joinExec(inStartupFolder(file) ? sessionCommand() : command()));
    if (!workingDirectory_.empty()) e.set("Path", PathMap::toLinux(workingDirectory_).string());
    if (!iconPath_.empty()) e.set("Icon", PathMap::toLinux(iconPath_).string());
    e.set("X-Skarn-Target", target_);
    e.set("X-Skarn-Arguments", arguments_);
    e.set("X-Skarn-WorkingDirectory", workingDirectory_);
    e.set("X-Skarn-Description", description_);
    e.set("X-Skarn-IconLocation", iconPath_ + "," + std::to_string(iconIndex_));
    e.set("X-Skarn-ShowCommand", std::to_string(showCommand_));
    e.set("X-Skarn-Hotkey", std::to_string(hotkey_));
    return e;
  }

  // A program target runs with the arguments (split by the Windows rules); anything else is
  // opened with the desktop's application.
  std::vector<std::string> command() const {
    std::vector<std::string> argv;
    fs::path onDisk = PathMap::toLinux(target_);
    std::error_code ec;
    bool isFile = fs::is_regular_file(onDisk, ec);
    std::optional<fs::path> program = skarn::ModuleLocator::findProgram(target_);
    if (program && skarn::ModuleLocator::isProgramFile(*program) &&
        (!isFile || fs::equivalent(*program, onDisk, ec))) {
      argv.push_back(program->string());
      for (std::string& a : skarn::CommandLine::splitArguments(arguments_)) argv.push_back(std::move(a));
    } else {
      argv = {"xdg-open", onDisk.string()};
    }
    return argv;
  }

  // A program of ours (StartHeld is beside it) started with the session starts with the termination
  // signals held, as the desktop starts it, so that a log-out while it still loads is answered.
  std::vector<std::string> sessionCommand() const {
    std::vector<std::string> argv = command();
    const fs::path program = argv.front();
    const fs::path launcher = program.parent_path() / "StartHeld";
    if (program.is_absolute() && skarn::ModuleLocator::isProgramFile(launcher))
      argv.insert(argv.begin(), launcher.string());
    return argv;
  }

  void take(const DesktopEntry& e) {
    if (e.has("X-Skarn-Target")) {
      target_ = e.value("X-Skarn-Target");
      arguments_ = e.value("X-Skarn-Arguments");
      workingDirectory_ = e.value("X-Skarn-WorkingDirectory");
      description_ = e.value("X-Skarn-Description");
      std::string icon = e.value("X-Skarn-IconLocation");
      size_t comma = icon.rfind(',');
      iconPath_ = icon.substr(0, comma);
      iconIndex_ = comma == std::string::npos ? 0 : std::atoi(icon.c_str() + comma + 1);
      showCommand_ =
          e.has("X-Skarn-ShowCommand") ? std::atoi(e.value("X-Skarn-ShowCommand").c_str()) : SW_SHOWNORMAL;
      hotkey_ = static_cast<WORD>(std::atoi(e.value("X-Skarn-Hotkey").c_str()));
      return;
    }
    // An entry written by someone else: its command gives the target and arguments.
    std::vector<std::string> argv = DesktopEntry::splitExec(e.value("Exec"));
    if (!argv.empty()) {
      std::optional<fs::path> program = skarn::ModuleLocator::findProgram(argv.front());
      target_ = program ? PathMap::toWindows(*program) : argv.front();
      argv.erase(argv.begin());
      arguments_.clear();
      for (const std::string& a : argv)
        arguments_ += (arguments_.empty() ? "" : " ") + skarn::CommandLine::quote(a);
    }
    if (e.has("Path")) workingDirectory_ = PathMap::toWindows(e.value("Path"));
    description_ = e.has("Comment") ? e.value("Comment") : e.value("Name");
    if (e.has("Icon")) iconPath_ = e.value("Icon");
  }

  // In the Startup folder a shortcut named otherwise gets a ".desktop" companion (a link to it),
  // the name desktops start with the session; the shortcut itself stays under its own name, so
  // deleting it also ends the companion's use (a dangling link is not read).
  static void linkForTheSession(const fs::path& file) {
    std::error_code ec;
    if (!inStartupFolder(file) || endsWithNoCase(file.filename().string(), ".desktop")) return;
    fs::path companion = file;
    companion += ".desktop";
    if (fs::is_symlink(fs::symlink_status(companion, ec))) fs::remove(companion, ec);
    if (!fs::exists(fs::symlink_status(companion, ec))) fs::create_symlink(file.filename(), companion, ec);
  }

  std::atomic<ULONG> refs_{1};
  std::string target_;
  std::string arguments_;
  std::string workingDirectory_;
  std::string description_;
  std::string iconPath_;
  int iconIndex_ = 0;
  int showCommand_ = SW_SHOWNORMAL;
  WORD hotkey_ = 0;
  std::string currentFile_;
  bool dirty_ = false;
};

class ShellLinkFactory final : public IClassFactory {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives as long as the process.
  STDMETHOD_(ULONG, AddRef)() override { return 2; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* link = new ShellLink();
    HRESULT hr = static_cast<IShellLinkA*>(link)->QueryInterface(riid, ppv);
    static_cast<IShellLinkA*>(link)->Release();
    return hr;
  }
  STDMETHOD(LockServer)(BOOL) override { return S_OK; }
};

// Registers the class for the whole process while this library is loaded.
struct Registration {
  Registration() {
    static ShellLinkFactory factory;
    skarn::com::RegisterBuiltInClass(CLSID_ShellLink, &factory);
  }
};
const Registration g_registration;

}  // namespace
