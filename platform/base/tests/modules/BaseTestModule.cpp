// A plug-in for the loader and resource tests: a few exports, a DllMain and a resource table.
#include "platform/base/Export.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/base/Resources.h"

namespace {

// Counts DllMain calls with DLL_PROCESS_ATTACH; other reasons leave it unchanged.
int g_attached = 0;
HINSTANCE g_instance = nullptr;

constexpr skarn::res::String kStrings[] = {
    {1, "Hello"},
    {2,
     "Gr\xC3\xBC\xC3\x9F"
     "e"},  // "Grüße": two-byte characters at bytes 2-3 and 4-5
    {3, ""},
    {9190, "\\VarFileInfo\\Translation"},
};

constexpr unsigned char kImage[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr char kTypeLibrary[] = "type library bytes";
constexpr char kConfig[] = "config";

constexpr ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', 57600},
    {FVIRTKEY | 0x80, 0x2E /* VK_DELETE */, 32904},
};

// popup opens a submenu and end marks the last item of its level: &Delete closes Edit, &Help is
// the last top-level entry, and &About closes Help.
constexpr skarn::res::MenuItem kMenu[] = {
    {skarn::res::menuFlag::popup, 0, "&Edit"},
    {0, 57643, "&Undo\tCtrl+Z"},
    {skarn::res::menuFlag::separator, 0, nullptr},
    {skarn::res::menuFlag::end, 32904, "&Delete"},
    {skarn::res::menuFlag::popup | skarn::res::menuFlag::end, 0, "&Help"},
    {skarn::res::menuFlag::end, 57664, "&About"},
};

constexpr skarn::res::DialogItem kDialogItems[] = {
    {"BUTTON", "OK", 1, 0x50010001, 0, 10, 40, 50, 14},
    {"STATIC", 15140, 100, 0x50000003, 0, 10, 10, 20, 20},
};

constexpr skarn::res::Dialog kDialog{0x80C800C0,      0,           0, 0, 180, 60, "Purge", nullptr, 0, 8,
                                     "MS Sans Serif", kDialogItems};

// Entries name their type by constant or string and their id by number or string; the sizes
// subtract 1 so the terminating NUL is not part of the data.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::bitmap, 5133, kImage),
    skarn::res::resource(skarn::res::type::accelerator, 1, kAccelerators),
    skarn::res::resource(skarn::res::type::menu, 6678, kMenu),
    skarn::res::resource(skarn::res::type::dialog, 4017, kDialog),
    skarn::res::Resource{"TYPELIB", 1, kTypeLibrary, sizeof kTypeLibrary - 1},
    skarn::res::Resource{skarn::res::type::rcdata, "Config", kConfig, sizeof kConfig - 1},
};

constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)

int hiddenHelper() {
  return 5;
}

// The helper's 5 cancels out, so BaseTestAdd(2, 3) returns 5 while still calling a function that
// is not exported.
SKARN_EXPORT_C int BaseTestAdd(int a, int b) {
  return a + b + hiddenHelper() - 5;
}
SKARN_EXPORT_C int Ordinal7() {
  return 7;
}
SKARN_EXPORT_C int BaseTestAttachCount() {
  return g_attached;
}
SKARN_EXPORT_C HINSTANCE BaseTestInstance() {
  return g_instance;
}
// Looks up the module that holds g_attached's address, which is this module, without being given
// its handle.
SKARN_EXPORT_C HMODULE BaseTestOwnModule() {
  return skarn::ModuleTable::fromAddress(&g_attached);
}

// Start-up and clean-up code that ask for the module's own handle while the module is being
// loaded and unloaded.
const HMODULE g_ownModuleAtStartUp = BaseTestOwnModule();
// Its destructor runs during static destruction, while the module is being unloaded.
struct AsksAtCleanUp {
  ~AsksAtCleanUp() { BaseTestOwnModule(); }
} g_asksAtCleanUp;
SKARN_EXPORT_C HMODULE BaseTestOwnModuleAtStartUp() {
  return g_ownModuleAtStartUp;
}

// Records the instance on attach and answers TRUE for every reason, so loading succeeds.
SKARN_EXPORT_C BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ++g_attached;
    g_instance = instance;
  }
  return TRUE;
}
